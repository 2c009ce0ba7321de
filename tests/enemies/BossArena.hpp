/*
 * Supplies the fixture for tests that play a real arena, with helpers to place characters, advance
 * whole frames and count sounds or objects. SetUp prepares the process-wide services, and Load
 * then builds a new World; the helpers that go through gm() or world_ need that Load first. Load
 * replaces the world, so references to a boss or player taken before a second Load must not be
 * used after it.
 */
#pragma once
// A boss arena map (tests/data/maps/bossN_arena.tmj) loaded in this process: the level runs until
// it is being played, then the test places the player, calls the boss's Play by name as the
// arena's trigger does, and steps frames.
#include <gtest/gtest.h>

#include <string>

#include "enemies/Boss.hpp"
#include "flow/GameManager.hpp"
#include "flow/LevelManager.hpp"
#include "motion/Player.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/scene/SceneManager.hpp"

namespace ch::test {

class BossArena : public ::testing::Test {
protected:
    static constexpr float kGround = 2;  // the arenas' floor

    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Audio::UseSilentBackend();
        Audio::ClearPlayLog();
        Prefs::Open(":memory:");
        Prefs::DeleteAll();
        SceneManager::LoadList(Paths::Data("scenes.json"));
    }
    void TearDown() override {
        world_.reset();
        Time::SetTimeScale(1);
        Prefs::Close();
    }

    static std::string ArenaPath(int n) {
        return std::string(CINDER_TEST_DIR) + "/data/maps/boss" + std::to_string(n) + "_arena.tmj";
    }

    // Loads the map and runs it until the level is being played.
    void Load(const std::string& path, uint64_t seed = 1) {
        // Dropping the old world first keeps two from existing at once; make_unique alone would
        // build the new one while the old still lived.
        world_.reset();
        world_ = std::make_unique<World>();
        // Seeded before the map loads, so that draws made during loading repeat as well.
        Random::Seed(seed);
        ASSERT_EQ(SceneManager::LoadMapNow(*world_, path), "");
        ASSERT_EQ(Log::Count(LogLevel::Error), 0u) << FirstError();
        // gm() can still be null in the first steps; 600 steps, 10 s, bound the wait.
        for (int i = 0; i < 600 && !(gm() && gm()->State == GameState::Playing); ++i) world_->Step();
        ASSERT_EQ(gm()->State, GameState::Playing);
        // From here Played counts only sounds made after play began.
        Audio::ClearPlayLog();
    }
    static std::string FirstError() {
        for (auto& l : Log::Lines())
            if (l.level == LogLevel::Error) return l.text;
        return {};
    }
    template <class T>
    T& TheBoss() {
        T* b = world_->FindFirst<T>();
        EXPECT_NE(b, nullptr);
        return *b;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_->Step();
    }
    // Rounded, since truncating a quotient just below a whole number would lose a frame; 0.5 s
    // gives 30.
    void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds / Time::kFixedStep))); }
    static GameManager* gm() { return GameManager::Instance(); }
    static Player& player() { return *gm()->Player(); }
    static void PlaceFeet(Behaviour& b, float x, float y = kGround) { b.GetTransform().SetPosition({x, y, 0}); }
    static float X(const Behaviour& b) { return b.GetTransform().Position().x; }
    static float Y(const Behaviour& b) { return b.GetTransform().Position().y; }
    static void PlayByName(Boss& boss) { ASSERT_TRUE(boss.Owner().SendMessage("Play")); }
    static int Played(const std::string& clip) {
        int n = 0;
        for (auto& p : Audio::PlayLog()) n += p.clip == clip;
        return n;
    }
    int Count(const std::string& prefab) const {
        int n = 0;
        // Objects already marked destroyed can still be listed, so they are left out.
        for (auto* o : world_->Objects()) n += o->prefab == prefab && !o->IsDestroyed();
        return n;
    }
    void Hit(Boss& boss, float damage = 1) { boss.TakeDamage(damage, {3, 4}, player().Owner()); }

    std::unique_ptr<World> world_;
};

}  // namespace ch::test
