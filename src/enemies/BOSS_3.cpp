/*
 * Moves the boss through its transform in OnUpdate, in one of three modes: a dive (attack_), a
 * retreat (backup_) or, with neither set, a patrol. AttackCo waits out a random pause and sets
 * attack_; reaching or losing the player, a hit or a Stop turns the dive into a retreat through
 * BackUp. The end of the retreat starts the next countdown while the fight is on, and countdown_
 * keeps a second one from being started beside it.
 */
#include "enemies/BOSS_3.hpp"

#include <algorithm>

#include "motion/Player.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/RigidBody.hpp"

namespace ch {

CH_REGISTER(BOSS_3) {
    t.Base<ContactBoss>();
    t.Field("attackSound", &BOSS_3::attackSound);
    t.Field("attackSoundVolume", &BOSS_3::attackSoundVolume);
    t.Field("speedFly", &BOSS_3::speedFly);
    t.Field("speedAttack", &BOSS_3::speedAttack);
    t.Field("attackMin", &BOSS_3::attackMin);
    t.Field("attackMax", &BOSS_3::attackMax);
    t.Field("windUpTime", &BOSS_3::windUpTime);
    t.Field("PointBackUps", &BOSS_3::PointBackUps);
}

namespace {
constexpr float kArrived = 0.1f;
}

void BOSS_3::OnStart() {
    ContactBoss::OnStart();
    if (PointBackUps.empty()) Log::Error("Boss '{}': BOSS_3 has no PointBackUps: it hangs where it is", Owner().name);
    currentPatrolPoint_ = RandomPoint();
    // Both start at the real x, so the first frame sees no false movement and does not turn the
    // boss.
    oldPos_ = currentPos_ = GetTransform().Position().x;
}

SceneObject* BOSS_3::RandomPoint() const {
    if (PointBackUps.empty()) return nullptr;
    // The same point can come up twice running; the patrol then arrives at once and draws again on
    // the next frame.
    return PointBackUps[static_cast<size_t>(Random::Range(0, static_cast<int>(PointBackUps.size())))].Get();
}

bool BOSS_3::MoveToward(Vec2 target, float speed) {
    Transform& t = GetTransform();
    const Vec3 now = t.Position();
    const Vec3 to{target.x, target.y, 0};
    // Both ends have z 0, so the boss is kept in the plane. With speedFly 3 a patrol flies at 1.5
    // units/s, which is 0.03 units in a frame of 0.02 s.
    t.SetPosition(math::MoveTowards({now.x, now.y, 0}, to, speed * Time::DeltaTime()));
    return Vec2::Distance(t.Position().xy(), target) < kArrived;
}

void BOSS_3::OnUpdate() {
    // Once dead the transform is left alone, so the body OnDeath makes dynamic can fall.
    if (isDead()) return;
    if (attack_) {
        Player* p = Target();
        // A missing player counts as reached, so a dive cannot hang without a target.
        if (!p || MoveToward(p->GetTransform().Position().xy(), speedAttack.value)) BackUp();
    } else if (backup_) {
        SceneObject* to = pointBackUp_.Get();
        // A missing waypoint ends the retreat at once, and the next countdown still starts.
        if (!to || MoveToward(to->transform.Position().xy(), 2 * speedFly)) {
            backup_ = false;
            if (Fighting()) StartCountdown();
        }
    } else if (SceneObject* to = currentPatrolPoint_.Get()) {
        if (MoveToward(to->transform.Position().xy(), 0.5f * speedFly)) currentPatrolPoint_ = RandomPoint();
    }
    Transform& t = GetTransform();
    currentPos_ = t.Position().x;
    // An unchanged x keeps the last facing, so a vertical flight does not turn the boss.
    if (currentPos_ < oldPos_)
        t.SetLocalScale({1, 1, 1});
    else if (currentPos_ > oldPos_)
        t.SetLocalScale({-1, 1, 1});
    oldPos_ = currentPos_;
}

void BOSS_3::StartCountdown() {
    if (countdown_ == 0) countdown_ = StartRoutine(AttackCo());
}

Routine BOSS_3::AttackCo() {
    const float pause = Random::Range(attackMin, attackMax);
    // The wind-up is cut out of the pause, not added to it: a pause of 7 with windUpTime 0.5 waits
    // 6.5 and then 0.5, and a windUpTime of 9 waits 0 and then 7.
    const float windUp = std::clamp(windUpTime, 0.f, pause);
    co_await Wait(pause - windUp);
    // The player sees it coming: it takes its dive's pose for the last moment of the pause.
    if (windUp > 0 && InPlay() && !backup_)
        if (Animator* anim = Anim()) anim->SetBool("attack", true);
    co_await Wait(windUp);
    // Cleared before the test of play, so a countdown that wakes out of play does not block the
    // next one.
    countdown_ = 0;
    if (!InPlay()) co_return;
    // A hit during the countdown can leave backup_ set; OnUpdate tests attack_ first, so the dive
    // goes ahead.
    attack_ = true;
    // Set again because there may have been no wind-up, or a hit during it may have dropped the
    // pose through BackUp.
    if (Animator* anim = Anim()) anim->SetBool("attack", true);
    PlaySound(attackSound, attackSoundVolume);
}

void BOSS_3::BackUp() {
    attack_ = false;
    backup_ = true;
    pointBackUp_ = RandomPoint();
    if (Animator* anim = Anim()) anim->SetBool("attack", false);
}

void BOSS_3::OnPlay() { StartCountdown(); }

void BOSS_3::OnStop() {
    if (countdown_ != 0) StopRoutine(countdown_);
    countdown_ = 0;
    if (attack_)
        BackUp();
    else if (Animator* anim = Anim())
        anim->SetBool("attack", false);  // out of a wind-up
}

void BOSS_3::OnHit() {
    if (Animator* anim = Anim()) anim->SetTrigger("hit");
}

// Any hit sends the boss to a waypoint, from patrol too, but a pending countdown keeps running.
// After the killing hit the retreat has no effect, as OnUpdate returns first.
void BOSS_3::AfterHit() { BackUp(); }

void BOSS_3::OnDeath() {
    countdown_ = 0;
    if (Animator* anim = Anim()) anim->SetTrigger("Dead");
    if (RigidBody* rig = Rig()) {
        // From a still start, whatever it moved at while flying.
        rig->SetBodyType(BodyType::Dynamic);
        rig->SetVelocity({0, 0});
        rig->AddForce({0, 200});
    }
}

const char* BOSS_3::StateName() const {
    if (isDead()) return "Dead";
    if (attack_) return "Dive";
    return backup_ ? "Retreat" : "Patrol";
}

}  // namespace ch
