#pragma once
// Throws a player who lands on it upward at pushUp, keeping the horizontal speed. A player coming
// from the side or from below (not above the spring's position + centerOffset) is ignored.
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class Spring final : public Behaviour {
public:
    float pushUp = 0;  // units/s
    Asset<AudioClip> soundEffect;
    float soundEffectVolume = 0.5f;
    float centerOffset = 0.2f;

    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Ref<Animator> anim;  // optional; trigger "push"
};

}  // namespace ch
