/*
 * Builds small worlds for the physics tests and records what colliders are told. PhysicsTest owns
 * the world and a list of event lines; its helpers create objects, set collider or body fields
 * between BeginBuild and EndBuild, and return references into the world. ContactLog, attached
 * through Listen, appends to that list. A derived SetUp must call the one here, or the log keeps
 * messages of an earlier test.
 */
#pragma once
// A tiny world to test the physics layer in: objects with colliders and bodies, stepped by hand.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/LevelCollider.hpp"
#include "platform/physics/Physics2D.hpp"
#include "platform/physics/RigidBody.hpp"

namespace ch::test {

// Layer numbers for LayerMask::Of. Tests pair them with names such as "Ground" and "Enemies" in
// data, so they must agree with the layer table.
constexpr int kDefault = 0, kGround = 1, kPlayer = 2, kEnemies = 3, kPickups = 5;

// Writes what the physics layer tells an object, one line per call: "coin enter player".
class ContactLog final : public Behaviour {
public:
    // Not owned; Listen points it at the fixture's events. While it is null, nothing is recorded.
    std::vector<std::string>* lines = nullptr;
    // Optional; called after the line is written, so a callback finds its own event already
    // logged.
    std::function<void(ContactLog&, Collider&)> onEnter, onStay;

    void OnTriggerEnter(Collider& other) override {
        Write("enter", other);
        if (onEnter) onEnter(*this, other);
    }
    void OnTriggerStay(Collider& other) override {
        Write("stay", other);
        if (onStay) onStay(*this, other);
    }
    void OnTriggerExit(Collider& other) override { Write("exit", other); }
    void OnCollisionEnter(Collider& other) override { Write("hit", other); }
    void OnCollisionExit(Collider& other) override { Write("part", other); }

private:
    void Write(const char* what, Collider& other) {
        if (lines) lines->push_back(Owner().name + " " + what + " " + other.Owner().name);
    }
};

// Takes the lower left corner, while the shape stores a centre: {-20, -1} with size {40, 1} gives
// {0, -0.5}.
inline StaticShape Tile(Vec2 min, Vec2 size, std::string tag = "") {
    StaticShape s;
    s.kind = StaticShape::Box;
    s.center = min + size * 0.5f;
    s.size = size;
    s.tag = std::move(tag);
    return s;
}

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }

    // The position is local to the parent if there is one: {1, 0} under a crate at {0, 4} lies at
    // world {1, 4}.
    SceneObject& Object(const std::string& name, Vec2 pos, int layer = kDefault, SceneObject* parent = nullptr) {
        auto& o = world.CreateObject(name, parent);
        o.transform.SetLocalPosition({pos.x, pos.y, 0});
        o.layer = layer;
        return o;
    }
    BoxCollider& Box(const std::string& name, Vec2 pos, Vec2 size, int layer = kDefault, bool trigger = false) {
        auto& o = Object(name, pos, layer);
        world.BeginBuild();
        auto& b = o.AddBehaviour<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        world.EndBuild();
        return b;
    }
    CircleCollider& Circle(const std::string& name, Vec2 pos, float radius, int layer = kDefault,
                           bool trigger = false) {
        auto& o = Object(name, pos, layer);
        world.BeginBuild();
        auto& c = o.AddBehaviour<CircleCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        world.EndBuild();
        return c;
    }
    RigidBody& Body(SceneObject& o, BodyType type) {
        world.BeginBuild();
        auto& rb = o.AddBehaviour<RigidBody>();
        rb.bodyType = type;
        world.EndBuild();
        return rb;
    }
    // Listeners of one test share the list, so its lines keep the order of the calls across
    // objects.
    ContactLog& Listen(SceneObject& o) {
        auto& l = o.AddBehaviour<ContactLog>();
        l.lines = &events;
        return l;
    }
    LevelCollider& Level(std::vector<StaticShape> shapes, int layer = kGround) {
        auto& o = Object("Level", {0, 0}, layer);
        world.BeginBuild();
        auto& lc = o.AddBehaviour<LevelCollider>();
        lc.shapes = std::move(shapes);
        world.EndBuild();
        return lc;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step();
    }
    // The events of the next frames only.
    std::vector<std::string> StepEvents(int frames = 1) {
        events.clear();
        Step(frames);
        // Returned as a copy, so later events don't change the lines a test has kept.
        return events;
    }

    World world;
    std::vector<std::string> events;
};

}  // namespace ch::test
