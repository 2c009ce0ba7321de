#include <gtest/gtest.h>

#include "platform/core/Math.hpp"

namespace ch {
namespace {

// Whatever speed it carries, a value at its target stays there, and one short of it never passes it.
TEST(Math, SmoothDampNeverOvershoots) {
    struct Case {
        float current, target, velocity;
    };
    for (Case c : {Case{5, 5, 3}, Case{5, 5, -3}, Case{0, 0, 100}, Case{4.9f, 5, 50}, Case{5.1f, 5, -50}}) {
        float v = c.velocity, x = c.current;
        for (int i = 0; i < 10; ++i) {
            x = math::SmoothDamp(x, c.target, v, 0.2f, 1.f / 60);
            if (c.current <= c.target) {
                EXPECT_LE(x, c.target) << c.current << " " << c.velocity;
            }
            if (c.current >= c.target) {
                EXPECT_GE(x, c.target) << c.current << " " << c.velocity;
            }
        }
    }
    Vec3 v{1, -2, 0};
    EXPECT_EQ(math::SmoothDamp(Vec3{1, 2, 3}, Vec3{1, 2, 3}, v, 0.3f, 1.f / 60), (Vec3{1, 2, 3}));
}

}  // namespace
}  // namespace ch
