#pragma once
// Releases enemies picked at random from a list, at its own position, after random pauses: a chain
// of up to maxItemsSpawned copies started before the first frame (autoSpawn) or by Play (called by
// name, from a MessageZone). The chain waits while the level is not in play and ends at its
// finish. At most kMaxInAll copies in all and kMaxAlive living at once.
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/Template.hpp"

namespace ch {

class Animator;

class AutoSpawn final : public Behaviour {
public:
    static constexpr int kMaxInAll = 50;
    static constexpr int kMaxAlive = 24;

    std::vector<Template> SpawnObjects;  // required, not empty
    int maxItemsSpawned = 7;             // per chain; below 1 a chain releases one
    int counter = 0;                     // released so far (Play does not reset it)
    bool autoSpawn = false;              // start a chain before the first frame
    float TimeMin = 0;                   // bounds of the random pause, s
    float TimeMax = 0;
    Asset<AudioClip> spawnSound;
    float spawnSoundVolume = 0.5f;

    int SpawnedInAll() const { return inAll_; }
    int Alive() const;

    void OnStart() override;
    void ReportObject(nlohmann::json& entry) const override;

    void Play();
    Routine SpawnEnemy(float delay);

private:
    float Pause() const;
    void Release();

    std::vector<Ref<SceneObject>> spawned_;  // the living ones among them are counted
    Ref<Animator> anim_;                     // optional: trigger "spawn"
    int inAll_ = 0;
    bool refused_ = false;
};

}  // namespace ch
