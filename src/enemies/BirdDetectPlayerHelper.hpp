#pragma once
// A bird's detection zone (a trigger box): the player entering it sets the bird chasing, unless
// the bird is dead or may not chase. Nothing but death or a respawn ends a chase.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class BirdAI;

class BirdDetectPlayerHelper final : public Behaviour {
public:
    Ref<BirdAI> bird;  // required
    // The zone's size and centre (relative to this object); a size of 0 keeps the prefab's box.
    Vec2 zoneSize{0, 0};
    Vec2 zoneOffset{0, 0};

    void OnCreate() override;
    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace ch
