#pragma once
// A level built in code: the three managers on one object, a player, checkpoints at given x and
// objects that reset at a respawn. Fields may be set between Begin and End (before the creation
// step); Run steps whole frames of game time.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "flow/CheckPoint.hpp"
#include "flow/GameManager.hpp"
#include "flow/GlobalValue.hpp"
#include "flow/IPlayerRespawnListener.hpp"
#include "flow/LevelManager.hpp"
#include "flow/SoundManager.hpp"
#include "motion/Player.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"
#include "platform/prefs/Prefs.hpp"

namespace ch::test {

class Resettable final : public Behaviour, public IPlayerRespawnListener {
public:
    int resets = 0;
    void OnPlayerRespawnInThisCheckPoint(CheckPoint&, Player&) override { ++resets; }
};

inline Asset<AudioClip> Clip(const std::string& name) {
    Asset<AudioClip> a;
    a.path = "sounds/" + name + ".wav";
    std::string error;
    a.ptr = AudioClip::Load(a.path, error);
    EXPECT_TRUE(a.ptr) << error;
    return a;
}

inline int Played(const std::string& name) {
    int n = 0;
    for (auto& p : Audio::PlayLog()) n += p.clip == name;
    return n;
}

class FlowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Audio::UseSilentBackend();
        Audio::ClearPlayLog();
        Prefs::Open(":memory:");
        Prefs::DeleteAll();
        GlobalValue::worldPlaying = 1;
        GlobalValue::levelPlaying = 1;
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        Prefs::Close();
    }

    // Starts building: managers, the player at playerX and checkpoints at the given x (in that
    // creation order). End() runs the creation steps.
    void Begin(const std::vector<float>& checkpoints, float playerX = 0) {
        world().BeginBuild();
        auto& rig = world().CreateObject("LevelRig");
        gm = &rig.AddBehaviour<GameManager>();
        lm = &rig.AddBehaviour<LevelManager>();
        sm = &rig.AddBehaviour<SoundManager>();
        sm->soundGameover = Clip("gameover");
        sm->soundGamefinish = Clip("levelfinished");
        lm->soundCheckpoint = Clip("checkpoint");
        lm->soundTimeLess = Clip("alarm");
        lm->soundTimeUp = Clip("timeup");
        auto& p = world().CreateObject("Player");
        p.transform.SetLocalPosition({playerX, 1, 0});
        p.tag = "Player";
        player = &p.AddBehaviour<Player>();
        player->maxHealth = 3;
        for (float x : checkpoints) {
            auto& o = world().CreateObject("CheckPoint " + std::to_string(static_cast<int>(x)));
            o.transform.SetLocalPosition({x, 0, 0});
            o.AddBehaviour<CheckPoint>();
        }
    }
    Resettable& Listener(float x, bool active = true) {
        auto& o = world().CreateObject("Listener " + std::to_string(static_cast<int>(x)));
        o.transform.SetLocalPosition({x, 0, 0});
        if (!active) o.SetActive(false);
        return o.AddBehaviour<Resettable>();
    }
    void End() { world().EndBuild(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world().Step();
    }
    void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds / Time::kFixedStep))); }
    // Built, the player placed at the first checkpoint (0.1 s) and the game started.
    void Play() {
        Run(0.2f);
        gm->StartGame();
    }
    void MovePlayerTo(float x) { player->GetTransform().SetPosition({x, 1, 0}); }

    World& world() { return *world_; }
    // A new, empty world for the next case of a table (the store is emptied too).
    void NewWorld() {
        world_.reset();
        world_ = std::make_unique<World>();
        Prefs::DeleteAll();
        Log::Clear();
        Audio::ClearPlayLog();
        gm = nullptr;
        lm = nullptr;
        sm = nullptr;
        player = nullptr;
    }

    std::unique_ptr<World> world_ = std::make_unique<World>();
    GameManager* gm = nullptr;
    LevelManager* lm = nullptr;
    SoundManager* sm = nullptr;
    Player* player = nullptr;
};

}  // namespace ch::test
