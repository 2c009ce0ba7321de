#pragma once
// A small world for motion tests: static boxes and polygons on "Ground", bodies with a box and a
// controller, and a walker that moves a body like a character does (gravity, then the move).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "motion/Controller2D.hpp"
#include "platform/core/Layers.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/Collider.hpp"

namespace ch::test {

class MotionWorld : public ::testing::Test {
protected:
    static constexpr float kDt = Time::kFixedStep;
    static constexpr float kGravity = -37.5f;

    MotionWorld() { Input::Reset(); }

    static int Layer(const char* name) { return Layers::NameToLayer(name); }

    SceneObject& Solid(Vec2 min, Vec2 max, const std::string& tag = "Untagged") {
        SceneObject& o = W().CreateObject("Solid");
        o.layer = Layer("Ground");
        o.tag = tag;
        o.transform.SetLocalPosition(Vec3{(min.x + max.x) / 2, (min.y + max.y) / 2, 0});
        o.AddBehaviour<BoxCollider>().size = max - min;
        return o;
    }
    SceneObject& Through(float x0, float x1, float top) { return Solid({x0, top - 0.3f}, {x1, top}, "Through"); }
    SceneObject& Polygon(std::vector<Vec2> points) {
        SceneObject& o = W().CreateObject("Polygon");
        o.layer = Layer("Ground");
        W().BeginBuild();
        o.AddBehaviour<PolygonCollider>().points = std::move(points);
        W().EndBuild();
        return o;
    }

    // A 1 x 1 body with its box's bottom at feet.
    Controller2D& Body(Vec2 feet, int rays = 4) {
        SceneObject& o = W().CreateObject("Body");
        o.layer = Layer("Player");
        o.transform.SetLocalPosition(Vec3{feet.x, feet.y + 0.5f, 0});
        o.AddBehaviour<BoxCollider>();
        auto& c = o.AddBehaviour<Controller2D>();
        c.collisionMask = LayerMask::Of(Layer("Ground"));
        c.horizontalRayCount = rays;
        c.verticalRayCount = rays;
        return c;
    }

    static Vec2 Feet(const Controller2D& c) {
        Vec3 p = c.GetTransform().Position();
        return {p.x, p.y - 0.5f};
    }

    // One frame of a character: gravity into v, then the move, then landing or bumping stops v.y.
    void WalkFrame(Controller2D& c, Vec3& v, Vec2 input = {0, 0}) {
        Step();
        v.y += kGravity * kDt;
        c.Move(v * kDt, input, false);
        if (c.collisions.above || c.collisions.below) v.y = 0;
    }

    // The current world: the fixture's, or one a test case made for itself.
    static World& W() { return World::Current(); }
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) W().Step();
    }

    World world;
};

}  // namespace ch::test
