#pragma once
// What the three bosses share: a fixed loss of health per hit whatever the damage, a bar on the
// screen while the fight is on, a fight that starts when a level trigger calls Play by name (and
// waits again on Stop, keeping its health), and a death that finishes the level once.
// Every delayed step of a boss asks InPlay() when it wakes, so nothing it planned lands after its
// death or the end of the level.
#include <nlohmann/json_fwd.hpp>

#include "enemies/HealthBarEnemy.hpp"
#include "motion/ICanTakeDamage.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class Animator;
class Player;
class RigidBody;

class Boss : public Behaviour, public ICanTakeDamage {
public:
    float health = 100;
    float damagePerHit = 10;
    Asset<AudioClip> deadSound;
    float deadSoundVolume = 0.5f;
    Asset<AudioClip> hitSound;
    float hitSoundVolume = 0.5f;
    Asset<AudioClip> fightMusic;  // replaces the level's music from Play until Stop or death
    float fightMusicVolume = 0.5f;
    Ref<HealthBarEnemy> HealthBar;

    bool isDead() const { return dead_; }
    bool Fighting() const { return fighting_; }

    void OnStart() override;
    void ReportObject(nlohmann::json& entry) const override;

    // Called by name ("Play", "Stop") from level triggers; Play again after a Stop resumes the
    // fight with the health the boss had.
    void Play();
    void Stop();
    // damage and force are ignored: every hit costs damagePerHit.
    void TakeDamage(float damage, Vec2 force, SceneObject& instigator) final;

protected:
    virtual void OnPlay() {}
    virtual void OnStop() {}
    virtual void OnHit() {}      // before the health drops
    virtual void AfterHit() {}   // after it, the killing hit too
    virtual void OnDeath() = 0;  // the boss's own part of dying: its animation and its body
    virtual const char* StateName() const = 0;

    // Alive, the fight on, and the level being played.
    bool InPlay() const;
    Animator* Anim() const;
    RigidBody* Rig() const;
    Player* Target() const;
    void PlaySound(const Asset<AudioClip>& clip, float volume) const;

private:
    void Die();
    void ShowBar(bool shown) const;

    bool dead_ = false;
    bool fighting_ = false;
    Ref<Animator> anim_;
    Ref<RigidBody> rig_;
    Ref<Player> player_;
};

}  // namespace ch
