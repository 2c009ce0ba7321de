#pragma once
// A target to try the strike and the shots on: it cannot be destroyed, counts every hit, plays
// its "hit" animation and a sound, and shows the damage as a floating text above itself.
#include "motion/ICanTakeDamage.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"

namespace ch {

class Animator;

class PracticeTarget final : public Behaviour, public ICanTakeDamage {
public:
    Asset<AudioClip> hitSound;
    float hitSoundVolume = 0.5f;
    float textHeight = 1.8f;  // where the damage text shows, above the object's origin

    int Hits() const { return hits_; }
    float DamageTaken() const { return damage_; }

    void OnCreate() override;
    void TakeDamage(float damage, Vec2 force, SceneObject& instigator) override;
    void ReportObject(nlohmann::json& entry) const override;

private:
    Ref<Animator> anim_;
    int hits_ = 0;
    float damage_ = 0;
};

}  // namespace ch
