#pragma once
// A flame jet that fires every fireRate seconds. A burst hurts a player standing in the flame
// once; the flame animation disarms it by calling Stopped at its end.
#include <nlohmann/json_fwd.hpp>

#include "platform/anim/Animator.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Routine.hpp"

namespace ch {

class FlameFire final : public Behaviour {
public:
    float fireRate = 3;  // s between two bursts
    float damageToPlayer = 50;

    bool IsFiring() const { return isFiring; }

    void OnCreate() override;
    void OnEnable() override;
    void OnTriggerStay(Collider& other) override;
    void ReportObject(nlohmann::json& entry) const override;

    void Fire();
    void Stopped();
    Routine FireRateCo(float time);

private:
    Ref<Animator> anim;     // trigger "fire"
    bool isFiring = false;  // a burst is live and has hurt no one yet
};

}  // namespace ch
