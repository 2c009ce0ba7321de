/*
 * Hunts the player along the horizontal: while moving_ is set, each update casts a ray left and
 * then right, walks towards a hit and strikes once the player is inside the strike circle. A
 * strike starts two routines, Attack for the delayed damage and IdleDelay for a random rest. The
 * rest clears moving_, which halts both walking and new strikes until it is over. OnPlay, OnStop
 * and OnDeath change the same flag when the fight starts, stops or ends.
 */
#include "enemies/BOSS_1.hpp"

#include <cmath>

#include "motion/Player.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/DebugDraw.hpp"

namespace ch {

CH_REGISTER(BOSS_1) {
    t.Base<ContactBoss>();
    t.Field("speed", &BOSS_1::speed);
    t.Field("distanceDetectPlayer", &BOSS_1::distanceDetectPlayer);
    t.Field("playerLayer", &BOSS_1::playerLayer);
    t.Field("centerPoint", &BOSS_1::centerPoint);
    t.Field("attackZone", &BOSS_1::attackZone);
    t.Field("givePlayerDamage", &BOSS_1::givePlayerDamage);
    t.Field("delayHit", &BOSS_1::delayHit);
    t.Field("windUpZone", &BOSS_1::windUpZone);
    t.Field("attackSound", &BOSS_1::attackSound);
    t.Field("attackSoundVolume", &BOSS_1::attackSoundVolume);
    t.Field("rangeAttack", &BOSS_1::rangeAttack);
    t.Field("coolDown", &BOSS_1::coolDown);
}

void BOSS_1::OnStart() {
    ContactBoss::OnStart();
    // Read before the first turn, because OnUpdate later flips the sign of the scale; x_ stays the
    // scale for facing left.
    x_ = GetTransform().LocalScale().x;
    if (!centerPoint) Log::Error("Boss '{}': BOSS_1 has no centerPoint: it strikes around its feet", Owner().name);
    if (playerLayer.bits == 0)
        Log::Error("Boss '{}': BOSS_1 has no playerLayer: it never sees the player", Owner().name);
}

Vec2 BOSS_1::EyeLevel() const { return GetTransform().Position().xy() + Vec2{0, 0.5f}; }

// Falls back to the boss's own position when centerPoint is unset or its object is gone.
Vec2 BOSS_1::StrikeCentre() const {
    const SceneObject* c = centerPoint.Get();
    return (c ? c->transform.Position() : GetTransform().Position()).xy();
}

bool BOSS_1::PlayerInStrikeCircle() const {
    return Physics2D::OverlapCircle(StrikeCentre(), attackZone, playerLayer) != nullptr;
}

// The wider circle around the same centre: an attackZone of 2 with a windUpZone of 1 would reach
// 3.
bool BOSS_1::PlayerNear() const {
    return Physics2D::OverlapCircle(StrikeCentre(), attackZone + windUpZone, playerLayer) != nullptr;
}

void BOSS_1::OnUpdate() {
    if (isDead()) return;
    if (Player* p = Target(); p && p->isFinish) return;
    Animator* anim = Anim();
    if (moving_) {
        Transform& t = GetTransform();
        const float step = speed * Time::DeltaTime();
        const Vec3 scale = t.LocalScale();
        // Left is tried first and wins when both rays would hit; the right ray is cast only after
        // a miss.
        hit_ = Physics2D::Raycast(EyeLevel(), {-1, 0}, distanceDetectPlayer, playerLayer);
        if (hit_) {
            t.Translate({-step, 0, 0});
            t.SetLocalScale({x_, scale.y, scale.z});
        } else {
            hit_ = Physics2D::Raycast(EyeLevel(), {1, 0}, distanceDetectPlayer, playerLayer);
            if (hit_) {
                t.SetLocalScale({-x_, scale.y, scale.z});
                t.Translate({step, 0, 0});
            }
        }
    }
    if (PlayerInStrikeCircle()) {
        // Still resting from the last strike: no second one starts, even though the player stands
        // in the circle.
        if (!moving_) {
            if (anim) anim->SetBool("walk", false);
            return;
        }
        StartRoutine(Attack());
        StartRoutine(IdleDelay(1, 3));
    }
    if (!anim) return;
    // hit_ keeps its last value while the boss rests, so moving_ has to be tested along with it.
    const bool walking = moving_ && hit_;
    anim->SetBool("walk", walking);
    anim->SetBool("near", walking && PlayerNear());
}

// The circle is tested again after delayHit, so a player who leaves it in time takes no damage.
Routine BOSS_1::Attack() {
    if (Animator* anim = Anim()) anim->SetTrigger("attack");
    PlaySound(attackSound, attackSoundVolume);
    co_await Wait(delayHit);
    // A boss killed, stopped or out of a finished level during the wind-up deals nothing.
    if (!InPlay() || !PlayerInStrikeCircle()) co_return;
    if (Player* p = Target()) p->TakeDamage(givePlayerDamage, {0, 3}, Owner());
}

Routine BOSS_1::IdleDelay(float min, float max) {
    moving_ = false;
    co_await Wait(Random::Range(min, max));
    // A rest that ends after the fight must not set the boss walking again.
    if (InPlay()) moving_ = true;
}

void BOSS_1::OnPlay() { moving_ = true; }

// Ending the routines also drops a pending strike and the rest that would have set moving_ again,
// so the boss stays still until OnPlay.
void BOSS_1::OnStop() {
    StopAllRoutines();
    moving_ = false;
    if (Animator* anim = Anim()) anim->SetBool("walk", false);
}

void BOSS_1::OnHit() {
    if (Animator* anim = Anim()) anim->SetTrigger("hit");
}

void BOSS_1::OnDeath() {
    moving_ = false;
    if (Animator* anim = Anim()) {
        anim->SetTrigger("die");
        anim->SetBool("isDead", true);
        anim->SetBool("walk", false);
    }
    // A kinematic body is no longer moved by gravity or pushes, so the corpse stays where it fell.
    if (RigidBody* rig = Rig()) rig->SetBodyType(BodyType::Kinematic);
}

// Death is tested first, so a dead boss reads "Dead" whatever the other flags say.
const char* BOSS_1::StateName() const {
    if (isDead()) return "Dead";
    if (!Fighting()) return "Waiting";
    return moving_ ? "Hunting" : "Idle";
}

void BOSS_1::OnDrawGizmos() {
    const Color yellow{1, 0.92f, 0.016f, 1};
    // Drawn from the same origin and with the same reach as the two rays cast in OnUpdate.
    DebugDraw::Of(GetWorld()).Ray(DebugDraw::kRays, EyeLevel(), {-distanceDetectPlayer, 0}, yellow);
    DebugDraw::Of(GetWorld()).Ray(DebugDraw::kRays, EyeLevel(), {distanceDetectPlayer, 0}, yellow);
    // The strike circle as a polygon of rays.
    const Vec2 c = StrikeCentre();
    constexpr int kSides = 24;
    // Each side spans 15 degrees; i = 6 starts at 90 degrees, straight above the centre at a
    // distance of attackZone.
    for (int i = 0; i < kSides; ++i) {
        const float a0 = 6.2831853f * static_cast<float>(i) / kSides;
        const float a1 = 6.2831853f * static_cast<float>(i + 1) / kSides;
        const Vec2 p0 = c + Vec2{std::cos(a0), std::sin(a0)} * attackZone;
        const Vec2 p1 = c + Vec2{std::cos(a1), std::sin(a1)} * attackZone;
        DebugDraw::Of(GetWorld()).Ray(DebugDraw::kRays, p0, p1 - p0, yellow);
    }
}

}  // namespace ch
