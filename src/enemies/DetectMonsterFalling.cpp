/*
 * Drops a waiting body when the player enters a trigger box, by switching its body type to
 * dynamic. The body type is also the only record of the drop: OnTriggerEnter reads it to avoid
 * dropping twice, and ReportObject reports it.
 */
#include "enemies/DetectMonsterFalling.hpp"

#include <nlohmann/json.hpp>

#include "enemies/EnemyKit.hpp"
#include "enemies/MonsterIV.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RigidBody.hpp"

namespace ch {

CH_REGISTER(DetectMonsterFalling) {
    t.Field("monsterIV", &DetectMonsterFalling::monsterIV);
    t.Field("soundShowUp", &DetectMonsterFalling::soundShowUp);
    t.Field("soundShowUpVolume", &DetectMonsterFalling::soundShowUpVolume);
    t.Field("zoneSize", &DetectMonsterFalling::zoneSize);
    t.Field("zoneOffset", &DetectMonsterFalling::zoneOffset);
}

void DetectMonsterFalling::OnCreate() { EnemyKit::SizeZone(Owner(), zoneSize, zoneOffset); }

void DetectMonsterFalling::OnStart() {
    if (!monsterIV)
        Log::Error("DetectMonsterFalling '{}': field 'monsterIV' is not set: nothing drops", Owner().Path());
}

void DetectMonsterFalling::OnTriggerEnter(Collider& other) {
    if (other.Tag() != "Player") return;
    // Played before the body is looked at, so it sounds on every entry, even after the drop or
    // with no body set.
    EnemyKit::Play(soundShowUp, soundShowUpVolume);
    RigidBody* body = monsterIV.Get();
    // A body already falling is left alone; otherwise a second entry would stop it in mid-air by
    // zeroing its velocity.
    if (!body || body->bodyType == BodyType::Dynamic) return;
    // Made dynamic from rest: a kinematic body would keep whatever velocity it had.
    body->SetBodyType(BodyType::Dynamic);
    body->SetVelocity({0, 0});
}

void DetectMonsterFalling::ReportObject(nlohmann::json& entry) const {
    const RigidBody* body = monsterIV.Get();
    if (!body) return;
    // Read from the body, so one that is dynamic from the start is reported as dropped too.
    entry["dropped"] = body->bodyType == BodyType::Dynamic;
    const Vec3 at = body->GetTransform().Position();
    entry["monsterX"] = at.x;
    entry["monsterY"] = at.y;
    entry["monsterActive"] = body->Owner().ActiveInHierarchy();
    // The field holds a body, not a monster, so "dead" is reported only when a MonsterIV sits
    // beside it.
    if (const MonsterIV* m = body->Get<MonsterIV>()) entry["dead"] = m->IsDead();
}

}  // namespace ch
