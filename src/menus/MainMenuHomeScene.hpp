#pragma once
// The main menu's page switcher: the start page, the world page, the level page with one group of
// level buttons per world, the character page and the quit question; the loading overlay. The
// back key (Escape, a controller's B or Back) walks back from page to page, logging each step,
// and on the start page asks whether to quit. One per main menu, reached through Instance().
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class SoundManager;

class MainMenuHomeScene final : public Behaviour {
public:
    Ref<SceneObject> StartMenu;
    Ref<SceneObject> quitPage;
    Ref<SceneObject> WorldsChoose;
    Ref<SceneObject> LoadingScreen;  // carries LoadingSreen
    Ref<SceneObject> LevelsChoose;
    Ref<SceneObject> CharacterChoose;
    std::vector<Ref<SceneObject>> WorldLevel;  // element 0: world 1's level buttons
    // Per world, like WorldLevel: a hint shown on its level page while one of its levels is locked.
    std::vector<Ref<SceneObject>> levelHints;

    static MainMenuHomeScene* Instance() { return instance_; }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    void OpenWorld(int world);
    void OpenWorldChoose();
    void OpenStartMenu();
    void OpenCharacterChoose();

private:
    void BackKey();
    void PlayClick() const;

    Ref<SoundManager> soundManager;

    static inline MainMenuHomeScene* instance_ = nullptr;
};

}  // namespace ch
