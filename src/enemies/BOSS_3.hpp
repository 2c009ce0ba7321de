#pragma once
// The flyer: patrols between its waypoints from the first frame; once playing, dives at the
// player after a random pause, follows the player until it reaches it, then retreats to a
// waypoint at double speed and waits for the next dive. A hit breaks off a dive. Dead, it drops
// out of the air.
#include <vector>

#include "enemies/ContactBoss.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch {

// A diving speed above 0: 0 or less would leave the boss hanging on its first dive, so data
// that sets one is refused (the field keeps its value).
struct DiveSpeed {
    float value = 8;  // units/s
};

template <>
struct FieldCodec<DiveSpeed> {
    static constexpr FieldKind kind = FieldKind::Float;
    static void Read(DiveSpeed& v, const Json& j, LoadContext&) {
        const float speed = detail::ReadFloat(j);
        if (!(speed > 0)) throw DataError("must be above 0, not " + j.dump());
        v.value = speed;
    }
    static Json Write(const DiveSpeed& v) { return v.value; }
};

class BOSS_3 final : public ContactBoss {
public:
    Asset<AudioClip> attackSound;  // when a dive begins
    float attackSoundVolume = 0.5f;
    float speedFly = 3;  // units/s
    DiveSpeed speedAttack;
    float attackMin = 5;  // s before a dive
    float attackMax = 10;
    float windUpTime = 0.5f;                     // the end of the pause before a dive, shown in the dive's pose
    std::vector<Ref<SceneObject>> PointBackUps;  // waypoints to patrol and retreat to

    bool Diving() const { return attack_; }
    bool Retreating() const { return backup_; }
    bool DivePending() const { return countdown_ != 0; }

    void OnStart() override;
    void OnUpdate() override;

protected:
    void OnPlay() override;
    void OnStop() override;
    void OnHit() override;
    void AfterHit() override;
    void OnDeath() override;
    const char* StateName() const override;

private:
    Routine AttackCo();
    void StartCountdown();
    void BackUp();
    SceneObject* RandomPoint() const;
    // Moves toward target by at most speed x the frame's time; true once within 0.1 of it.
    bool MoveToward(Vec2 target, float speed);

    Ref<SceneObject> pointBackUp_;
    Ref<SceneObject> currentPatrolPoint_;
    bool attack_ = false;
    bool backup_ = false;
    int countdown_ = 0;  // id of the pending countdown to a dive: one at most
    float oldPos_ = 0, currentPos_ = 0;
};

}  // namespace ch
