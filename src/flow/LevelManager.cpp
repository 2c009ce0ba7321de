#include "flow/LevelManager.hpp"

#include <algorithm>

#include "flow/CheckPoint.hpp"
#include "flow/GameManager.hpp"
#include "flow/IPlayerCamera.hpp"
#include "flow/IPlayerRespawnListener.hpp"
#include "flow/SoundManager.hpp"
#include "motion/Player.hpp"
#include "platform/core/StateReport.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {

CH_REGISTER(LevelManager) {
    t.Field("isLastLevelOfWorld", &LevelManager::isLastLevelOfWorld);
    t.Field("LevelName", &LevelManager::LevelName);
    t.Field("nextLevelName", &LevelManager::nextLevelName);
    t.Field("timer", &LevelManager::timer);
    t.Field("alarmTimeLess", &LevelManager::alarmTimeLess);
    t.Field("soundCheckpoint", &LevelManager::soundCheckpoint);
    t.Field("soundCheckpointVolume", &LevelManager::soundCheckpointVolume);
    t.Field("soundTimeLess", &LevelManager::soundTimeLess);
    t.Field("soundTimeLessVolume", &LevelManager::soundTimeLessVolume);
    t.Field("soundTimeUp", &LevelManager::soundTimeUp);
    t.Field("soundTimeUpVolume", &LevelManager::soundTimeUpVolume);
    t.Op("StartGame", &LevelManager::StartGame);
    t.Op("KillPlayer", &LevelManager::KillPlayer);
    t.Op("GotoCheckPoint", &LevelManager::GotoCheckPoint);
}

namespace {

[[maybe_unused]] const bool kLevelSection = StateReport::AddSection("level", [](World& world) -> nlohmann::json {
    auto* lm = world.FindFirst<LevelManager>();
    if (!lm) return nullptr;
    return {{"currentTimer", lm->currentTimer}, {"checkpoint", lm->CurrentCheckpointIndex()}};
});

float XOf(const Behaviour& b) { return b.GetTransform().Position().x; }

// Deaths from damage and crushes (motion/) come here, so that the camera stops and the game ends.
void DieThroughLevel(Player& player) {
    if (LevelManager* level = LevelManager::Instance())
        level->KillPlayer();
    else
        player.Kill();
}

[[maybe_unused]] const bool kDeathHandler = (Player::SetDeathHandler(&DieThroughLevel), true);

}  // namespace

ch::Player* LevelManager::Player() const { return player_.Get(); }

void LevelManager::OnCreate() {
    instance_ = this;
    currentTimer = timer;
    saveTimerCheckPoint = timer;
    auto found = GetWorld().FindAll<CheckPoint>();
    // Stable: checkpoints at the same x keep the order the search gave them.
    std::stable_sort(found.begin(), found.end(), [](CheckPoint* a, CheckPoint* b) { return XOf(*a) < XOf(*b); });
    _checkpoints.assign(found.begin(), found.end());
    _currentCheckpointIndex = _checkpoints.empty() ? -1 : 0;
}

void LevelManager::OnStart() {
    player_ = GetWorld().FindFirst<ch::Player>();
    Camera = dynamic_cast<Behaviour*>(GetWorld().FindFirst<IPlayerCamera>());
    // Each listener belongs to the nearest checkpoint at or to the left of it; one left of every
    // checkpoint belongs to none and is never reset.
    for (auto* listener : GetWorld().FindAll<IPlayerRespawnListener>()) {
        auto* b = dynamic_cast<Behaviour*>(listener);
        if (!b) continue;
        float x = XOf(*b);
        for (auto it = _checkpoints.rbegin(); it != _checkpoints.rend(); ++it) {
            CheckPoint* cp = it->Get();
            if (cp && XOf(*cp) <= x) {
                cp->AssignOnjectToCheckPoint(*listener);
                break;
            }
        }
    }
    StartRoutine(BeginGame(0.1f));
}

void LevelManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

Routine LevelManager::BeginGame(float time) {
    co_await Wait(time);
    if (_currentCheckpointIndex == -1) co_return;
    // Everything is as loaded but for what the player met before this, which stays as it is: a
    // pickup taken on the way down is not brought back to be taken twice.
    CheckPoint* cp = _checkpoints[_currentCheckpointIndex].Get();
    if (cp && Player()) cp->PlacePlayer(*Player());
}

void LevelManager::OnUpdate() {
    // One checkpoint a frame at most: a player who skips two passes the second on the next frame.
    int next = _currentCheckpointIndex + 1;
    if (next >= static_cast<int>(_checkpoints.size()) || !Player()) return;
    CheckPoint* cp = _checkpoints[next].Get();
    if (!cp || !(XOf(*Player()) > XOf(*cp))) return;
    _currentCheckpointIndex = next;
    cp->Raise();
    saveTimerCheckPoint = currentTimer;
    SoundManager::PlaySfx(soundCheckpoint, soundCheckpointVolume);
    if (auto* gm = GameManager::Instance()) gm->SaveCheckPoint();
}

void LevelManager::StartGame() { RestartCountDown(); }

void LevelManager::ResumeAt(int index, int timerLeft) {
    if (index < 0 || index >= static_cast<int>(_checkpoints.size())) return;
    for (int i = 1; i <= index; ++i)
        if (CheckPoint* cp = _checkpoints[i].Get()) cp->Raise();
    _currentCheckpointIndex = index;
    if (index > 0) currentTimer = saveTimerCheckPoint = timerLeft;
}

// A return within a second of a death comes before the running count has seen the death; two
// counts would then take two seconds a second.
void LevelManager::RestartCountDown() {
    if (countDown_) StopRoutine(countDown_);
    countDown_ = StartRoutine(CountDown());
}

Routine LevelManager::CountDown() {
    // Ends at the first second that finds the game not being played; StartGame and
    // GotoCheckPoint start it again.
    while (true) {
        co_await Wait(1.f);
        auto* gm = GameManager::Instance();
        if (!gm || gm->State != GameState::Playing) co_return;
        currentTimer -= 1;
        if (currentTimer == alarmTimeLess) {
            SoundManager::PlaySfx(soundTimeLess, soundTimeLessVolume);
        } else if (currentTimer <= 0) {
            SoundManager::PlaySfx(soundTimeUp, soundTimeUpVolume);
            KillPlayer();
        }
        if (currentTimer < 1) co_return;
    }
}

IPlayerCamera* LevelManager::FollowingCamera() const { return dynamic_cast<IPlayerCamera*>(Camera.Get()); }

void LevelManager::KillPlayer() {
    if (auto* p = Player()) p->Kill();
    if (auto* cam = FollowingCamera()) cam->SetFollowing(false);
    if (auto* gm = GameManager::Instance()) gm->GameOver();
}

void LevelManager::GotoCheckPoint() {
    if (_currentCheckpointIndex == -1) return;  // a level without checkpoints cannot return to one
    if (CheckPoint* cp = _checkpoints[_currentCheckpointIndex].Get(); cp && Player()) cp->SpawnPlayer(*Player());
    if (auto* cam = FollowingCamera()) cam->SetFollowing(true);
    currentTimer = saveTimerCheckPoint;
    RestartCountDown();
}

}  // namespace ch
