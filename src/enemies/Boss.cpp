/*
 * Keeps the two flags the fight turns on, fighting_ and dead_, and calls the derived boss's hooks
 * at fixed points around them. Play and Stop switch the first and ignore repeated calls.
 * TakeDamage runs OnHit, takes the health, then either dies or plays the hit sound, and ends with
 * AfterHit. Nothing here clears dead_, and once it is set Play, Stop and TakeDamage return at
 * once.
 */
#include "enemies/Boss.hpp"

#include <nlohmann/json.hpp>

#include "flow/GameManager.hpp"
#include "flow/SoundManager.hpp"
#include "motion/Player.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RigidBody.hpp"

namespace ch {

CH_REGISTER(Boss) {
    t.Field("health", &Boss::health);
    t.Field("damagePerHit", &Boss::damagePerHit);
    t.Field("deadSound", &Boss::deadSound);
    t.Field("deadSoundVolume", &Boss::deadSoundVolume);
    t.Field("hitSound", &Boss::hitSound);
    t.Field("hitSoundVolume", &Boss::hitSoundVolume);
    t.Field("fightMusic", &Boss::fightMusic);
    t.Field("fightMusicVolume", &Boss::fightMusicVolume);
    t.Field("HealthBar", &Boss::HealthBar);
    t.Op("Play", &Boss::Play);
    t.Op("Stop", &Boss::Stop);
}

// A derived OnStart has to call this one, or Anim and Rig stay null and the bar is neither filled
// nor hidden.
void Boss::OnStart() {
    rig_ = Get<RigidBody>();
    // The picture may sit on a child, to put the boss's origin at its feet.
    anim_ = Owner().GetInChildren<Animator>(true);
    auto* gm = GameManager::Instance();
    player_ = gm && gm->Player() ? gm->Player() : GetWorld().FindFirst<Player>();
    if (HealthBarEnemy* bar = HealthBar.Get()) {
        // The health at the start becomes the full length of the bar, so later losses show against
        // it.
        bar->maxHealth = health;
        bar->currentHealth = health;
    }
    ShowBar(false);
}

Animator* Boss::Anim() const { return anim_.Get(); }

RigidBody* Boss::Rig() const { return rig_.Get(); }

Player* Boss::Target() const {
    // The manager is asked again when the player found at the start is gone or was never found.
    if (Player* p = player_.Get()) return p;
    auto* gm = GameManager::Instance();
    return gm ? gm->Player() : nullptr;
}

bool Boss::InPlay() const {
    auto* gm = GameManager::Instance();
    // Without a GameManager this is false, so a boss in such a scene never counts as in play.
    return !dead_ && fighting_ && gm && gm->State == GameState::Playing;
}

void Boss::Play() {
    if (dead_ || fighting_) return;
    fighting_ = true;
    ShowBar(true);
    if (fightMusic) SoundManager::PlayMusic(fightMusic, fightMusicVolume);
    OnPlay();
}

void Boss::Stop() {
    if (dead_ || !fighting_) return;
    fighting_ = false;
    ShowBar(false);
    // The level's music is started again only if this boss had music to replace it with; otherwise
    // it would restart for no reason.
    if (SoundManager* sm = SoundManager::Instance(); fightMusic && sm && sm->musicsGame)
        SoundManager::PlayMusic(sm->musicsGame, sm->musicsGameVolume);
    OnStop();
}

void Boss::TakeDamage(float /*damage*/, Vec2 /*force*/, SceneObject& /*instigator*/) {
    if (dead_) return;
    OnHit();
    health -= damagePerHit;
    // Set before Die, so the hooks already see isDead. With 95 health and 10 per hit, the ninth
    // hit leaves 5 and the tenth gives -5 and kills; the health is not clamped at 0.
    dead_ = health <= 0;
    if (HealthBarEnemy* bar = HealthBar.Get()) bar->currentHealth = health;
    if (dead_)
        Die();
    else
        PlaySound(hitSound, hitSoundVolume);
    AfterHit();
}

void Boss::Die() {
    fighting_ = false;
    // Done before OnDeath, so the derived boss only has to clear its routine ids, and a routine it
    // started there would survive.
    StopAllRoutines();
    PlaySound(deadSound, deadSoundVolume);
    OnDeath();
    ShowBar(false);
    // The contact rule ends with the triggers.
    for (auto* box : Owner().GetAll<BoxCollider>()) box->SetEnabled(false);
    for (auto* circle : Owner().GetAll<CircleCollider>()) circle->SetEnabled(false);
    // A level that is already finished is not finished a second time.
    if (GameManager* gm = GameManager::Instance(); gm && gm->State != GameState::Finish) gm->GameFinish();
}

void Boss::ShowBar(bool shown) const {
    if (HealthBarEnemy* bar = HealthBar.Get()) bar->Owner().SetActive(shown);
}

void Boss::PlaySound(const Asset<AudioClip>& clip, float volume) const {
    if (clip) SoundManager::PlaySfx(clip, volume);
}

void Boss::ReportObject(nlohmann::json& entry) const {
    entry["health"] = health;
    entry["state"] = StateName();
    entry["isDead"] = dead_;
}

}  // namespace ch
