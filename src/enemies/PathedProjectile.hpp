#pragma once
// A launcher's shot: flies straight to its destination at a set speed and goes when it gets there
// (or when its time is up: the path's length over its speed, and a second more). It may be shot
// down when canBeKill, giving points only for the player's shots. A launcher keeps its shots and
// sends them again: a pooled shot is switched off instead of destroyed.
#include <nlohmann/json_fwd.hpp>

#include "motion/ICanTakeDamage.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"

namespace ch {

class PathedProjectileSpawner;

class PathedProjectile final : public Behaviour, public ICanTakeDamage {
public:
    static constexpr float kExtraLife = 1;  // s beyond the time the path takes

    bool canBeKill = false;
    Template DestroyEffect;
    int pointToGivePlayer = 0;
    Asset<AudioClip> soundDestroy;
    float soundDestroyVolume = 0.5f;

    // Sets off toward destination at speed units/s.
    void Initalize(SceneObject& destination, float speed);
    // Kept by a launcher: going switches the object off rather than destroying it, and the
    // launcher shows the effect.
    void SetLauncher(PathedProjectileSpawner* launcher);
    bool Flying() const { return !gone_; }
    float TimeLeft() const { return timeLeft_; }

    void OnUpdate() override;
    void TakeDamage(float damage, Vec2 force, SceneObject& instigator) override;
    void ReportObject(nlohmann::json& entry) const override;

private:
    void Go(bool withEffect);

    Ref<SceneObject> _destination;
    float _speed = 0;
    float timeLeft_ = 0;
    Ref<PathedProjectileSpawner> launcher_;
    bool pooled_ = false;
    bool gone_ = true;  // not flying: not yet sent, or arrived, shot down or timed out
};

}  // namespace ch
