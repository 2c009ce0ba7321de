#pragma once
// Keeps a group of enemies hidden until the player enters its zone (a trigger box): 0.1 s after
// the level starts, and again after every respawn at its checkpoint, it switches them off; the
// player entering switches them on. Those killed or gone since the last respawn stay away. The
// group is `Monsters`, or, when that is empty, the enemies placed inside its box.
#include <vector>

#include "flow/IPlayerRespawnListener.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Routine.hpp"

namespace ch {

class MonsterTriggerHelper final : public Behaviour, public IPlayerRespawnListener {
public:
    static constexpr float kHideDelay = 0.1f;  // s: after the level manager took its listeners

    std::vector<Ref<SceneObject>> Monsters;  // empty: the enemies inside the box

    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;
    void OnPlayerRespawnInThisCheckPoint(CheckPoint& checkpoint, Player& player) override;
    void OnDrawGizmos() override;
    void ReportObject(nlohmann::json& entry) const override;

    Routine DisableAllEnemiesCo(float delay);

private:
    void CollectInsideBox();

    std::vector<char> woken_;  // per entry: switched on by an entry since it was hidden
};

}  // namespace ch
