#pragma once
// The level's checkpoints and countdown: decides when the player has passed a checkpoint, puts the
// player back at the current one after a death and resets the objects that checkpoint owns. Also
// carries what the menus need to know about the level. One per level scene.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class CheckPoint;
class IPlayerCamera;
class Player;

class LevelManager final : public Behaviour {
public:
    bool isLastLevelOfWorld = false;  // finishing it opens the next world
    std::string LevelName = "World 01-01";
    std::string nextLevelName;  // the scene the next-level command loads
    int timer = 120;            // seconds allowed for the level
    int alarmTimeLess = 60;     // seconds left at which the low-time alarm sounds
    Asset<AudioClip> soundCheckpoint;
    float soundCheckpointVolume = 0.5f;
    Asset<AudioClip> soundTimeLess;
    float soundTimeLessVolume = 0.5f;
    Asset<AudioClip> soundTimeUp;
    float soundTimeUpVolume = 0.5f;

    int currentTimer = 0;  // seconds left; `timer` at creation

    static LevelManager* Instance() { return instance_; }
    ch::Player* Player() const;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    void StartGame();
    void KillPlayer();
    void GotoCheckPoint();
    // The level loaded again in place (a map reloaded while it is designed): as if the player had
    // passed the checkpoints up to `index`, the last with `timerLeft` seconds left. Before the
    // level's first frame, so that the player starts at that checkpoint.
    void ResumeAt(int index, int timerLeft);

    // Left to right; -1 before any exists.
    const std::vector<Ref<CheckPoint>>& CheckPoints() const { return _checkpoints; }
    int CurrentCheckpointIndex() const { return _currentCheckpointIndex; }
    int SaveTimerCheckPoint() const { return saveTimerCheckPoint; }

private:
    Routine BeginGame(float time);
    void RestartCountDown();
    Routine CountDown();
    IPlayerCamera* FollowingCamera() const;

    Ref<ch::Player> player_;
    Ref<Behaviour> Camera;  // an IPlayerCamera
    std::vector<Ref<CheckPoint>> _checkpoints;
    int _currentCheckpointIndex = -1;
    int saveTimerCheckPoint = 0;
    int countDown_ = 0;  // routine id of the running count

    static inline LevelManager* instance_ = nullptr;
};

}  // namespace ch
