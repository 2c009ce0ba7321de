#pragma once
// Shared static bodies for colliders without a RigidBody that rest: Box2D walks every body in
// every step, so a level with thousands of waiting pickups must not give each its own. A shelf
// holds the fixtures of a few dozen colliders in world coordinates (it sits at the origin), few
// enough that removing one (Box2D walks the body's fixture list) stays cheap. A collider that
// moves gets a body of its own again, which its transform moves without rebuilding it.
//
// Triggers rest on shelves of their own that Box2D keeps disabled: they form no Box2D contacts
// (our trigger pass finds their pairs), so they need no place in its broadphase either, nor in
// the stepped world at all: their shelves belong to a world of their own that never steps, so
// that a step does not walk past them.
#include <box2d/box2d.h>

#include <vector>

namespace ch::physics {

class Shelves final {
public:
    explicit Shelves(b2World& b2) : b2_(b2) {}

    // A shelf with room for one more collider, counted in: a disabled one for a trigger.
    int Take(bool trigger);
    void Release(int shelf);
    b2Body* Body(int shelf) const { return shelves_[shelf].body; }
    bool ForTriggers(int shelf) const { return shelves_[shelf].trigger; }
    b2World& Idle() { return idle_; }

private:
    static constexpr int kSize = 48;
    struct Shelf {
        b2Body* body;
        int count;
        bool trigger;
    };
    b2World& b2_;
    b2World idle_{b2Vec2(0, 0)};  // holds the trigger shelves; never stepped
    std::vector<Shelf> shelves_;
    std::vector<int> open_[2];  // shelves with room (solid, trigger), most recently freed last
};

}  // namespace ch::physics
