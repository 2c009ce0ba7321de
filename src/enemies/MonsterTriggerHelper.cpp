/*
 * Switches a list of objects off and on as a group, with woken_ holding one flag for each entry of
 * Monsters. OnStart settles the list, sizes the flags to match and starts the hiding routine; a
 * respawn starts the same routine again. OnTriggerEnter wakes the group and uses the flags to tell
 * a hidden enemy from one that has gone.
 */
#include "enemies/MonsterTriggerHelper.hpp"

#include <nlohmann/json.hpp>

#include "motion/Player.hpp"
#include "platform/core/Layers.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics2D.hpp"
#include "platform/render/DebugDraw.hpp"

namespace ch {

CH_REGISTER(MonsterTriggerHelper) { t.Field("Monsters", &MonsterTriggerHelper::Monsters); }

void MonsterTriggerHelper::OnStart() {
    // A list set by hand wins; the box is searched only when there is none.
    if (Monsters.empty()) CollectInsideBox();
    if (Monsters.empty())
        Log::Error("HiddenGroup '{}': field 'Monsters' is empty and no enemy stands in its box: it hides nothing",
                   Owner().Path());
    // Must follow the collecting: woken_ is indexed by position in Monsters, so the sizes have to
    // agree.
    woken_.assign(Monsters.size(), 0);
    StartRoutine(DisableAllEnemiesCo(kHideDelay));
}

namespace {

// An enemy's object, or a prefab with one among its parts (a creature hanging under its zone).
bool HoldsEnemy(const SceneObject& o, int enemies) {
    // The object itself is tested first, then its children at any depth, ending at the first
    // match.
    if (o.layer == enemies) return true;
    for (const SceneObject* c : o.Children())
        if (HoldsEnemy(*c, enemies)) return true;
    return false;
}

}  // namespace

void MonsterTriggerHelper::CollectInsideBox() {
    const BoxCollider* box = nullptr;
    // With several trigger boxes the last one found is used; solid boxes are passed over.
    for (auto* b : Owner().GetAll<BoxCollider>())
        if (b->isTrigger) box = b;
    // The list stays empty, and OnStart logs it.
    if (!box) return;
    const Bounds zone = box->GetBounds();
    const int enemies = Layers::NameToLayer("Enemies");
    // What the map placed: prefab roots standing inside the box that are (or hold) enemies.
    for (SceneObject* o : GetWorld().Objects())
        if (o != &Owner() && !o->Parent() && !o->prefab.empty() && !o->IsDestroyed() &&
            zone.Contains(o->transform.Position().xy()) && HoldsEnemy(*o, enemies))
            Monsters.emplace_back(o);
}

Routine MonsterTriggerHelper::DisableAllEnemiesCo(float delay) {
    co_await Wait(delay);
    for (size_t i = 0; i < Monsters.size(); ++i)
        if (SceneObject* o = Monsters[i].Get()) {
            o->SetActive(false);
            // Clearing the flag makes the next entry wake this enemy, even one killed before the
            // respawn.
            woken_[i] = 0;
        }
}

void MonsterTriggerHelper::OnTriggerEnter(Collider& other) {
    if (!other.Owner().Get<Player>()) return;
    // Say the second of three enemies was killed and switched off: its flag is 1 and it is
    // inactive, so coming in again skips it. An enemy hidden by the routine has flag 0 and is
    // woken.
    for (size_t i = 0; i < Monsters.size(); ++i) {
        SceneObject* o = Monsters[i].Get();
        // One woken before and switched off since was killed (or fell, or ran off): it stays away
        // until the next respawn.
        if (!o || (woken_[i] && !o->ActiveSelf())) continue;
        o->SetActive(true);
        woken_[i] = 1;
    }
}

void MonsterTriggerHelper::OnPlayerRespawnInThisCheckPoint(CheckPoint& /*checkpoint*/, Player& /*player*/) {
    StartRoutine(DisableAllEnemiesCo(kHideDelay));
}

void MonsterTriggerHelper::OnDrawGizmos() {
    // The ray takes a direction, so each target is given relative to this start.
    const Vec2 from = GetTransform().Position().xy();
    for (auto& m : Monsters)
        if (SceneObject* o = m.Get())
            DebugDraw::Of(GetWorld())
                .Ray(DebugDraw::kPaths, from, o->transform.Position().xy() - from, Color{1, 1, 1, 1});
}

void MonsterTriggerHelper::ReportObject(nlohmann::json& entry) const {
    // Counts members that are switched off for whatever reason, hidden or killed. One that no
    // longer exists counts in "group" but not here.
    int hidden = 0;
    for (auto& m : Monsters)
        if (const SceneObject* o = m.Get()) hidden += !o->ActiveSelf();
    entry["group"] = static_cast<int>(Monsters.size());
    entry["hidden"] = hidden;
}

}  // namespace ch
