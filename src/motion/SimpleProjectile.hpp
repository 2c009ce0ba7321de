#pragma once
// The one kind of shot: flies straight for timeToLive seconds, hurts the first thing it meets
// that can be hurt, and vanishes with a sound and an optional effect on anything else it reacts
// to. Being hit destroys it too (a strike, another kind of shot), giving the player points when
// the player's shot brought it down.
#include "motion/ICanTakeDamage.hpp"
#include "motion/Projectile.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Template.hpp"

namespace ch {

class SimpleProjectile final : public Projectile, public ICanTakeDamage {
public:
    int Damage = 0;
    Template DestroyEffect;     // made where the shot vanishes
    int pointToGivePlayer = 0;  // for shooting this shot down
    float timeToLive = 0;       // seconds of flight left; counts down
    Asset<AudioClip> soundHitEnemy;
    float soundHitEnemyVolume = 0.5f;
    Asset<AudioClip> soundHitNothing;
    float soundHitNothingVolume = 0.5f;

    void OnUpdate() override;
    void TakeDamage(float damage, Vec2 force, SceneObject& instigator) override;
    void ReportObject(nlohmann::json& entry) const override;

protected:
    void OnCollideTakeDamage(Collider& other, ICanTakeDamage& takedamage) override;
    void OnCollideOther(Collider& other) override;

private:
    void DestroyProjectile();
    bool gone_ = false;  // destroyed this frame: later contacts of the frame are ignored
};

}  // namespace ch
