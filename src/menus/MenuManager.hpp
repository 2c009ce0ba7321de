#pragma once
// The level's screen layer: the start panel, the heads-up display, the game-over, level-finished,
// pause and continue panels and the loading overlay. Runs the opening (the start panel stands
// 1.5 s, leaves in 0.5 s, then play begins), pauses by stopping the game's time, and offers the
// ways out of a level: restart, next level, home, back to the checkpoint. Every way out sets the
// time scale back to 1 and puts the loading overlay up first. The back key (Escape) asks first
// whether to leave the level (LeaveLevel: the game holds while asked; the back key again stays);
// without that panel it goes home at once. P and a controller's Start pause and resume like the
// pause button.
// One per level scene, reached through Instance().
#include <vector>

#include "flow/ILevelMenu.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class AudioSource;

class MenuManager final : public Behaviour, public ILevelMenu {
public:
    Ref<SceneObject> Startmenu;  // its Animator has the trigger "play"
    Ref<SceneObject> GUI;
    Ref<SceneObject> Gameover;
    Ref<SceneObject> GameFinish;
    Ref<SceneObject> GamePause;
    Ref<SceneObject> GameContinue;
    Ref<SceneObject> LoadingScreen;  // carries LoadingSreen
    Ref<SceneObject> LeaveLevel;     // the question whether to leave the level (yes: HomeScene)

    static MenuManager* Instance() { return instance_; }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    void Gamefinish() override;
    void GameOver() override;
    void Pause();
    void RestartGame();
    void NextLevel();
    void HomeScene();
    void HomeScene1() { HomeScene(); }
    void CancelLeave();  // closes the question, the game goes on as it was
    void GotoCheckPoint();
    void reviveVideoButton();
    void levelFailed();
    void gameContinue();
    void watch2Xcoin();

private:
    Routine StartGame(float time);
    Routine GamefinishCo(float time);
    Routine GameOverCo(float time);
    void ContinueFromCheckPoint();
    void PauseLevelSounds(bool paused);

    std::vector<Ref<AudioSource>> pausedSounds_;
    bool opening_ = true;
    float scaleBeforeAsking_ = 1;
    bool guiBeforeAsking_ = false;  // the start panel is up: the level is not in play yet

    static inline MenuManager* instance_ = nullptr;
};

}  // namespace ch
