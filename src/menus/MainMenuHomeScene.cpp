/*
 * Runs the home scene's menu by activating and deactivating page objects. No current page is
 * stored: the objects' active state is the only record, and BackKey reads it to choose the step
 * back. OnStart sets the opening state, the Open operations move between pages, and OpenWorld also
 * selects the level group and hint of one world. A new way into a page must therefore hide the
 * page it leaves, or BackKey may act on the wrong one.
 */
#include "menus/MainMenuHomeScene.hpp"

#include "flow/SoundManager.hpp"
#include "menus/MainMenuHelper.hpp"
#include "menus/MainMenu_Level.hpp"
#include "menus/MenuAds.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"

namespace ch {

CH_REGISTER(MainMenuHomeScene) {
    t.Field("StartMenu", &MainMenuHomeScene::StartMenu);
    t.Field("quitPage", &MainMenuHomeScene::quitPage);
    t.Field("WorldsChoose", &MainMenuHomeScene::WorldsChoose);
    t.Field("LoadingScreen", &MainMenuHomeScene::LoadingScreen);
    t.Field("LevelsChoose", &MainMenuHomeScene::LevelsChoose);
    t.Field("CharacterChoose", &MainMenuHomeScene::CharacterChoose);
    t.Field("WorldLevel", &MainMenuHomeScene::WorldLevel);
    t.Field("levelHints", &MainMenuHomeScene::levelHints);
    t.Op("OpenWorldChoose", &MainMenuHomeScene::OpenWorldChoose);
    t.Op("OpenStartMenu", &MainMenuHomeScene::OpenStartMenu);
    t.Op("OpenCharacterChoose", &MainMenuHomeScene::OpenCharacterChoose);
}

namespace {

// A reference that yields no object is skipped, so a page may be left unset.
void Show(const Ref<SceneObject>& o, bool shown) {
    if (SceneObject* s = o.Get()) s->SetActive(shown);
}

bool Shown(const Ref<SceneObject>& o) {
    SceneObject* s = o.Get();
    // The parents count too: a page that is active itself but lies under an inactive parent is not
    // shown.
    return s && s->ActiveInHierarchy();
}

}  // namespace

void MainMenuHomeScene::OnCreate() {
    instance_ = this;
    soundManager = GetWorld().FindFirst<SoundManager>(true);
}

void MainMenuHomeScene::OnStart() {
    Show(StartMenu, true);
    Show(WorldsChoose, false);
    Show(LevelsChoose, false);
    // Its own creation step registers the overlay and hides it again.
    Show(LoadingScreen, true);
    Show(CharacterChoose, false);
}

void MainMenuHomeScene::OnDestroy() {
    // If another instance has registered since, its pointer is left alone.
    if (instance_ == this) instance_ = nullptr;
}

void MainMenuHomeScene::PlayClick() const {
    if (SoundManager* sm = soundManager.Get()) SoundManager::PlaySfx(sm->soundClick);
}

void MainMenuHomeScene::OnUpdate() {
    if (Input::GetBackKeyDown()) BackKey();
}

// The back key neither clicks nor offers an ad.
void MainMenuHomeScene::BackKey() {
    // The first match wins, so one press goes back one step: levels to worlds, worlds to start,
    // start to the quit page.
    Log::Info("Escape");
    // The help pages lie over the start page: the back key closes them first.
    if (auto* help = GetWorld().FindFirst<MainMenuHelper>(); help && Shown(help->Helper)) {
        help->HideHelper();
    } else if (Shown(CharacterChoose)) {
        Log::Info("*****main page");
        Show(StartMenu, true);
        Show(WorldsChoose, false);
        Show(CharacterChoose, false);
    } else if (Shown(LevelsChoose)) {
        Log::Info("*****world choose");
        Show(StartMenu, false);
        Show(WorldsChoose, true);
        Show(LevelsChoose, false);
    } else if (Shown(WorldsChoose)) {
        Log::Info("*****start page back from world choose");
        Show(WorldsChoose, false);
        Show(CharacterChoose, false);
        Show(StartMenu, true);
    } else if (!Shown(quitPage)) {
        // With the quit page already up, a further press changes nothing here.
        Show(quitPage, true);
    }
}

void MainMenuHomeScene::OpenWorld(int world) {
    Show(WorldsChoose, false);
    Show(LevelsChoose, true);
    for (size_t i = 0; i < WorldLevel.size(); ++i) {
        // Worlds count from 1 and the list from 0: world 2 shows WorldLevel[1] and hides the
        // others.
        const bool chosen = world == static_cast<int>(i) + 1;
        Show(WorldLevel[i], chosen);
        // The hint list may be shorter than the world list; a world without an entry gets no hint.
        if (!chosen || i >= levelHints.size()) continue;
        // One closed level is enough to show the hint; a group without an object or without levels
        // leaves it hidden.
        bool anyLocked = false;
        if (SceneObject* group = WorldLevel[i].Get()) {
            std::vector<MainMenu_Level*> levels;
            group->GetAllInChildren(levels, true);
            for (auto* level : levels) anyLocked |= !level->IsOpen();
        }
        Show(levelHints[i], anyLocked);
    }
    PlayClick();
}

void MainMenuHomeScene::OpenWorldChoose() {
    MenuAds::OfferAd();
    Show(StartMenu, false);
    Show(WorldsChoose, true);
    Show(LevelsChoose, false);
    PlayClick();
}

void MainMenuHomeScene::OpenStartMenu() {
    MenuAds::OfferAd();
    Show(StartMenu, true);
    Show(WorldsChoose, false);
    Show(CharacterChoose, false);
    PlayClick();
}

void MainMenuHomeScene::OpenCharacterChoose() {
    // The worlds and levels pages keep their state here, and no ad is offered on this way.
    Show(StartMenu, false);
    Show(CharacterChoose, true);
    PlayClick();
}

}  // namespace ch
