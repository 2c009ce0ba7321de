/*
 * Lays a chase and a hover over the movement of EnemyAI. Each late update takes the first case
 * that fits: dead and out of the level, chasing, hovering, or the base class's own step. Chasing
 * moves the transform directly and skips the base step. Dead clears both modes, which hands the
 * falling bird back to EnemyAI, and OnRespawn undoes the changes made for the fall and leaves the
 * bird hovering.
 */
#include "enemies/BirdAI.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "enemies/EnemyKit.hpp"
#include "motion/Player.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"

namespace ch {

CH_REGISTER(BirdAI) {
    t.Base<EnemyAI>();
    t.Field("chasePlayer", &BirdAI::chasePlayer);
    t.Field("chaseSpeed", &BirdAI::chaseSpeed);
    t.Field("offsetPlayerY", &BirdAI::offsetPlayerY);
    t.Field("finishDistance", &BirdAI::finishDistance);
    t.Field("animator", &BirdAI::animator);
    t.Field("hitEventName", &BirdAI::hitEventName);
    t.Field("deadEventName", &BirdAI::deadEventName);
}

namespace {
constexpr float kDeadHop = 7;  // units/s up when it dies
constexpr float kDeadGravity = 35;
}  // namespace

void BirdAI::OnStart() {
    EnemyAI::OnStart();
    fallLimit_.Find(GetWorld());
    if (chasePlayer && !EnemyKit::FindPlayer(GetWorld()))
        Log::Error("Bird '{}': the level has no player to chase: it stays where it is", Owner().name);
}

void BirdAI::SetChasing(bool chasing) {
    isChasing_ = chasing;
    // A chase ends the hover for good: when chasing stops, the base movement takes over until a
    // respawn sets the hover again.
    if (chasing) hovering_ = false;
    if (Animator* a = animator.Get(); a && a->HasParameter("chase")) a->SetBool("chase", chasing);
}

void BirdAI::OnLateUpdate() {
    if (isDead() && fallLimit_.Below(GetTransform().Position().y)) {
        Owner().SetActive(false);  // fell out of the level; a respawn brings it back
        return;
    }
    if (isChasing_ && isPlaying()) {
        Chase();
        return;
    }
    if (hovering_ && isPlaying()) {
        // Zeroed each frame, so no leftover speed is carried into the base step once the hover
        // ends.
        velocity = {0, 0, 0};
        return;
    }
    EnemyAI::OnLateUpdate();
}

void BirdAI::Chase() {
    Player* player = EnemyKit::FindPlayer(GetWorld());
    if (!player) return;
    Transform& t = GetTransform();
    const Vec3 me = t.Position();
    const Vec3 target = player->GetTransform().Position();
    // Near enough to the player's feet (not to the aim point): it hovers.
    if (Vec3::Distance(me, target) <= finishDistance) return;
    // With both distances at 0.5, a bird straight above stops right at this point, while one
    // coming from the side stops earlier, 0.5 from the feet.
    const Vec3 aim{target.x, target.y + offsetPlayerY, target.z};
    const Vec3 now = math::MoveTowards(me, aim, chaseSpeed * Time::DeltaTime());
    t.SetPosition(now);
    _directionFace = now.x > target.x ? 1.f : -1.f;
    const Vec3 s = t.LocalScale();
    // Only the sign changes, so the size set in the level is kept: an x scale of -2 becomes 2 on
    // the player's right.
    t.SetLocalScale({std::fabs(s.x) * _directionFace, s.y, s.z});
}

void BirdAI::HitEvent() {
    EnemyAI::HitEvent();
    // isDead is asked after the base has handled the hit, so the answer includes this hit.
    if (isDead()) Dead();  // at once, not after the knock-back
    EnemyKit::Trigger(animator.Get(), hitEventName);
}

void BirdAI::Dead() {
    EnemyKit::Trigger(animator.Get(), deadEventName);
    EnemyAI::Dead();
    // Set after the base's Dead, so these values stand whatever it did to the motion.
    velocity = {0, kDeadHop, 0};
    gravity = kDeadGravity;
    SetChasing(false);
    hovering_ = false;
    if (Controller2D* c = controller.Get()) c->HandlePhysic = false;  // it falls through everything
}

void BirdAI::OnRespawn() {
    SetChasing(false);
    // Takes back the gravity and, below, the switched-off physics that Dead left behind.
    gravity = 0;
    hovering_ = true;
    if (Controller2D* c = controller.Get()) c->HandlePhysic = true;
    if (Animator* a = animator.Get()) a->Rewind();
}

void BirdAI::ReportObject(nlohmann::json& entry) const {
    EnemyAI::ReportObject(entry);
    entry["isChasing"] = isChasing_;
}

}  // namespace ch
