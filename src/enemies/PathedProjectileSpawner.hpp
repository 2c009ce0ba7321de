#pragma once
// A launcher: while the level is in play, sends a PathedProjectile from where it stands to its
// Destination every fireRate seconds (the first fireRate seconds after the level starts), with an
// effect and a sound. It keeps at most kMaxShots shots and sends them again once they are gone, so
// firing makes nothing new once all are made. A launcher with no speed or no rate is refused.
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "enemies/EffectPool.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"

namespace ch {

class Animator;
class PathedProjectile;

class PathedProjectileSpawner final : public Behaviour {
public:
    static constexpr int kMaxShots = 16;     // alive at once
    static constexpr float kMinRate = 0.1f;  // s; a faster rate is raised to it

    Ref<SceneObject> Destination;  // required
    Template Projectile;           // a PathedProjectile; required
    Template SpawnEffect;
    Asset<AudioClip> spawnSound;
    float spawnSoundVolume = 0.5f;
    float speed = 0;     // units/s; must be above 0
    float fireRate = 0;  // s between shots; must be above 0

    int ShotsAlive() const;
    int ShotsFired() const { return fired_; }
    bool Refused() const { return refused_; }

    // An effect at a position, from the launcher's pool (its shots' puffs, its own flashes).
    void ShowEffect(const Template& effect, Vec3 position);

    void OnStart() override;
    void OnUpdate() override;
    void OnDrawGizmos() override;
    void ReportObject(nlohmann::json& entry) const override;

private:
    void Fire();
    PathedProjectile* FreeShot();

    float nextFireRate = 0;  // game time of the last shot
    std::vector<Ref<PathedProjectile>> shots_;
    EffectPool effects_{2 * kMaxShots};
    Ref<Animator> anim_;  // optional: trigger "fire"
    int fired_ = 0;
    bool refused_ = false;  // data it cannot fire with: it stays still
};

}  // namespace ch
