/*
 * Releases copies through chains, routines that pause, wait until the game state and the number of
 * living copies allow a release, spawn one and go round again. OnStart and Play both start such
 * chains. All chains of one spawner share its counter, total and list of copies, so two running
 * together use up the same limits.
 */
#include "enemies/AutoSpawn.hpp"

#include <nlohmann/json.hpp>

#include "enemies/EnemyAI.hpp"
#include "enemies/EnemyKit.hpp"
#include "flow/GameManager.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {

CH_REGISTER(AutoSpawn) {
    t.Field("SpawnObjects", &AutoSpawn::SpawnObjects);
    t.Field("maxItemsSpawned", &AutoSpawn::maxItemsSpawned);
    t.Field("counter", &AutoSpawn::counter);
    t.Field("autoSpawn", &AutoSpawn::autoSpawn);
    t.Field("TimeMin", &AutoSpawn::TimeMin);
    t.Field("TimeMax", &AutoSpawn::TimeMax);
    t.Field("spawnSound", &AutoSpawn::spawnSound);
    t.Field("spawnSoundVolume", &AutoSpawn::spawnSoundVolume);
    t.Op("Play", &AutoSpawn::Play);
}

namespace {

// Without a GameManager the level counts as in play, so chains are not held up.
GameState StateNow() {
    GameManager* game = GameManager::Instance();
    return game ? game->State : GameState::Playing;
}

}  // namespace

void AutoSpawn::OnStart() {
    bool empty = SpawnObjects.empty();
    // One empty entry refuses the whole list, and refused_ then turns later Play calls into
    // nothing.
    for (const Template& t : SpawnObjects) empty |= !t;
    if (empty) {
        Log::Error("AutoSpawner '{}': field 'SpawnObjects' {}: it releases nothing", Owner().Path(),
                   SpawnObjects.empty() ? "is empty" : "has an empty entry");
        refused_ = true;
        return;
    }
    spawned_.reserve(kMaxInAll);
    anim_ = Get<Animator>();
    if (autoSpawn) StartRoutine(SpawnEnemy(Pause()));
    counter = 0;
}

// With maxItemsSpawned 7 and counter already at 7, a further Play releases one copy, brings
// counter to 8 and ends its chain.
void AutoSpawn::Play() {
    if (refused_ || inAll_ >= kMaxInAll) return;
    StartRoutine(SpawnEnemy(Pause()));
}

float AutoSpawn::Pause() const { return Random::Range(TimeMin, TimeMax); }

Routine AutoSpawn::SpawnEnemy(float delay) {
    while (true) {
        co_await Wait(delay);
        // Not yet in play, or the player is down: the chain waits rather than ending.
        while (StateNow() == GameState::Menu || StateNow() == GameState::Dead || Alive() >= kMaxAlive)
            co_await NextFrame();
        // Tested after the waits, during which either may have changed. Nothing suspends between
        // here and Release, so several chains cannot pass the total together.
        if (StateNow() == GameState::Finish || inAll_ >= kMaxInAll) co_return;
        Release();
        if (maxItemsSpawned < 1 || counter >= maxItemsSpawned) co_return;
        delay = Pause();
    }
}

void AutoSpawn::Release() {
    EnemyKit::Play(spawnSound, spawnSoundVolume);
    // Relies on Range leaving out its upper bound, which is one past the last index.
    const int pick = Random::Range(0, static_cast<int>(SpawnObjects.size()));
    SceneObject* o = SpawnObjects[static_cast<size_t>(pick)].Spawn(GetWorld(), GetTransform().Position(), 0);
    ++counter;
    ++inAll_;
    EnemyKit::Trigger(anim_.Get(), "spawn");
    // A spawn that yields no object still used up its place in both counts.
    if (o) spawned_.emplace_back(o);
}

int AutoSpawn::Alive() const {
    int n = 0;
    for (const auto& s : spawned_) {
        const SceneObject* o = s.Get();
        // A copy that is gone or switched off frees its place; one without an EnemyAI counts for
        // as long as it is active.
        if (!o || o->IsDestroyed() || !o->ActiveSelf()) continue;
        const EnemyAI* enemy = o->Get<EnemyAI>();
        n += !(enemy && enemy->isDead());
    }
    return n;
}

void AutoSpawn::ReportObject(nlohmann::json& entry) const {
    entry["spawned"] = counter;
    entry["spawnedInAll"] = inAll_;
    entry["alive"] = Alive();
}

}  // namespace ch
