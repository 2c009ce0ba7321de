#pragma once
// A leaping fish's zone (a trigger box): the player entering it makes the fish leap, and the zone
// is gone for good, so each fish leaps once a level.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class MonsterFish;

class MonsterFishDetect final : public Behaviour {
public:
    Ref<MonsterFish> monster;  // required
    // The zone's size and centre (relative to this object); a size of 0 keeps the prefab's box.
    Vec2 zoneSize{0, 0};
    Vec2 zoneOffset{0, 0};

    void OnCreate() override;
    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;

private:
    bool fired_ = false;  // two entries in the frame it goes make one leap
};

}  // namespace ch
