#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "motion/WaypointPath.hpp"
#include "platform/core/Time.hpp"

namespace ch::test {
namespace {

constexpr float kDt = Time::kFixedStep;

// Steps a path frame by frame on game time as the engine keeps it.
struct Runner {
    WaypointPath path;
    WaypointPath::Travel travel;
    int frame = 0;
    Vec3 position;
    bool moved = false;

    explicit Runner(std::vector<Vec3> points, WaypointPath::Travel t = {2, false, 0, 0}) : travel(t) {
        path.Place(points, {0, 0, 0}, nullptr, nullptr);
        position = path.globalWaypoints.empty() ? Vec3{} : path.globalWaypoints.front();
    }
    // true when this frame ended a leg
    bool Step() {
        ++frame;
        Vec3 p;
        moved = path.Advance(travel, frame * Time::kFixedStepExact, kDt, p);
        if (moved) position = p;
        return moved && path.percentBetweenWaypoints == 0;
    }
};

TEST(WaypointPath, EaseIsLinearAtZeroAndGentleAtTheEndsAbove) {
    struct Case {
        float easeAmount, x, expected;
    };
    for (Case k : {Case{0, 0.25f, 0.25f}, Case{0, 0.8f, 0.8f}, Case{1, 0, 0}, Case{1, 1, 1}, Case{1, 0.5f, 0.5f},
                   Case{1, 0.25f, 0.1f}, Case{2, 0.5f, 0.5f}, Case{2, 1, 1}})
        EXPECT_NEAR(WaypointPath::Ease(k.x, k.easeAmount), k.expected, 1e-6f) << k.easeAmount << " at " << k.x;

    // With easeAmount 1 a leg of 120 frames is half done after 60, and its first and last frames
    // move a small fraction of a linear step.
    Runner eased({{0, 0, 0}, {4, 0, 0}}, {2, false, 0, 1});
    const float linearStep = 4.f / 120;
    eased.Step();
    EXPECT_LT(eased.position.x, 0.01f * linearStep);
    while (eased.frame < 60) eased.Step();
    EXPECT_NEAR(eased.position.x, 2, 1e-4f);
    float before = eased.position.x;
    while (!eased.Step()) {
        before = eased.position.x;
        ASSERT_LT(eased.frame, 200);
    }
    EXPECT_LT(eased.position.x - before, 0.01f * linearStep);
}

TEST(WaypointPath, LegsEndExactlyOnTheirWaypoints) {
    // Awkward numbers, a speed whose last step overshoots, easing: the end is the waypoint itself.
    Runner r({{0.1f, 0.7f, 0}, {3.3f, -1.9f, 0}}, {1.7f, false, 0, 0.5f});
    while (!r.Step()) ASSERT_LT(r.frame, 1000);
    EXPECT_EQ(r.position, (Vec3{3.3f, -1.9f, 0}));
    while (!r.Step()) ASSERT_LT(r.frame, 2000);
    EXPECT_EQ(r.position, (Vec3{0.1f, 0.7f, 0}));
}

TEST(WaypointPath, VisitsWaypointsInOrderAndWaitsAtEach) {
    const Vec3 A{0, 0, 0}, B{2, 0, 0}, C{2, 2, 0};
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        bool cyclic;
        std::vector<Vec3> reached;
    };
    for (const Case& k : {Case{"two, back and forth", {A, B}, false, {B, A, B, A}},
                          Case{"three, back and forth", {A, B, C}, false, {B, C, B, A, B, C}},
                          Case{"three, in a loop", {A, B, C}, true, {B, C, A, B, C}},
                          Case{"two at one place", {A, A}, false, {A, A, A}}}) {
        SCOPED_TRACE(k.name);
        Runner r(k.points, {2, k.cyclic, 0.5f, 0});
        int arrivedAt = 0;
        for (size_t i = 0; i < k.reached.size(); ++i) {
            int still = 0;
            while (!r.Step()) {
                still += !r.moved;
                ASSERT_LT(r.frame, 5000);
            }
            EXPECT_EQ(r.position, k.reached[i]) << "arrival " << i;
            if (i > 0) {
                // Resumes exactly the wait after the last arrival: still for the 29 frames between.
                EXPECT_EQ(still, 29) << "arrival " << i;
                // Then the leg: its length at 2 units/s (a frame more where the sum of steps rounds
                // under 1); one of no length is over at once.
                const float length = Vec3::Distance(k.reached[i], k.reached[i - 1]);
                const int leg = length > 0 ? static_cast<int>(std::ceil(length / 2 * 60)) : 1;
                EXPECT_GE(r.frame - arrivedAt - 29, leg) << "arrival " << i;
                EXPECT_LE(r.frame - arrivedAt - 29, leg + 1) << "arrival " << i;
            }
            arrivedAt = r.frame;
        }
    }
}

TEST(WaypointPath, FewerThanTwoWaypointsStandStill) {
    for (auto points : {std::vector<Vec3>{}, std::vector<Vec3>{{1, 1, 0}}}) {
        Runner r(points);
        for (int i = 0; i < 10; ++i) r.Step();
        EXPECT_FALSE(r.moved);
    }
}

}  // namespace
}  // namespace ch::test
