#include "menus/MenuManager.hpp"

#include "flow/GameManager.hpp"
#include "flow/GlobalValue.hpp"
#include "flow/LevelManager.hpp"
#include "flow/ServiceHooks.hpp"
#include "flow/SoundManager.hpp"
#include "menus/LoadingSreen.hpp"
#include "menus/MenuAds.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/PhoneServices.hpp"

namespace ch {

CH_REGISTER(MenuManager) {
    t.Field("Startmenu", &MenuManager::Startmenu);
    t.Field("GUI", &MenuManager::GUI);
    t.Field("Gameover", &MenuManager::Gameover);
    t.Field("GameFinish", &MenuManager::GameFinish);
    t.Field("GamePause", &MenuManager::GamePause);
    t.Field("GameContinue", &MenuManager::GameContinue);
    t.Field("LoadingScreen", &MenuManager::LoadingScreen);
    t.Field("LeaveLevel", &MenuManager::LeaveLevel);
    t.Op("Gamefinish", &MenuManager::Gamefinish);
    t.Op("GameOver", &MenuManager::GameOver);
    t.Op("Pause", &MenuManager::Pause);
    t.Op("RestartGame", &MenuManager::RestartGame);
    t.Op("NextLevel", &MenuManager::NextLevel);
    t.Op("HomeScene", &MenuManager::HomeScene);
    t.Op("HomeScene1", &MenuManager::HomeScene1);
    t.Op("CancelLeave", &MenuManager::CancelLeave);
    t.Op("GotoCheckPoint", &MenuManager::GotoCheckPoint);
    t.Op("reviveVideoButton", &MenuManager::reviveVideoButton);
    t.Op("levelFailed", &MenuManager::levelFailed);
    t.Op("gameContinue", &MenuManager::gameContinue);
    t.Op("watch2Xcoin", &MenuManager::watch2Xcoin);
}

namespace {

[[maybe_unused]] const bool kMenuFinder =
    (ILevelMenu::SetFinder([]() -> ILevelMenu* { return MenuManager::Instance(); }), true);

const char* const kMainMenu = "MainMenu";

void Show(const Ref<SceneObject>& panel, bool shown) {
    if (SceneObject* o = panel.Get()) o->SetActive(shown);
}

bool Shown(const Ref<SceneObject>& panel) {
    SceneObject* o = panel.Get();
    return o && o->ActiveInHierarchy();
}

void PlayClick() {
    if (auto* sm = SoundManager::Instance()) SoundManager::PlaySfx(sm->soundClick);
}

// An ad or a game-services screen over the game takes the back and pause keys.
bool PhoneScreenUp(World& world) {
    auto* phone = world.FindModule<PhoneServices>();
    return phone && phone->ScreenUp();
}

void LoadAsync(bool started) {
    if (!started) LoadingSreen::LoadFailed();
}

}  // namespace

void MenuManager::OnCreate() {
    instance_ = this;
    Show(Startmenu, true);
    Show(GUI, false);
    Show(Gameover, false);
    Show(GameFinish, false);
    Show(GamePause, false);
    Show(GameContinue, false);
    Show(LeaveLevel, false);
    // Its own creation step registers the overlay and hides it again.
    Show(LoadingScreen, true);
}

void MenuManager::OnStart() { StartRoutine(StartGame(2)); }

void MenuManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void MenuManager::OnUpdate() {
    if (PhoneScreenUp(GetWorld())) return;
    if (Input::GetBackKeyDown()) {
        if (SceneManager::IsLoading()) return;
        if (Shown(LeaveLevel)) {
            CancelLeave();
        } else if (SceneObject* ask = LeaveLevel.Get()) {
            // The game holds while the question is up; the display goes under it.
            scaleBeforeAsking_ = Time::TimeScale();
            guiBeforeAsking_ = Shown(GUI);
            Time::SetTimeScale(0);
            Show(GUI, false);
            ask->SetActive(true);
        } else {
            Time::SetTimeScale(1);
            LoadingSreen::Show();
            LoadAsync(SceneManager::LoadSceneAsync(kMainMenu));
        }
        return;
    }
    // The pause keys work where the pause and resume buttons are on screen.
    if (Input::GetKeyDown(Key::P) && !Shown(LeaveLevel) && (Shown(GUI) || Shown(GamePause))) Pause();
}

Routine MenuManager::StartGame(float time) {
    co_await Wait(time - 0.5f);
    if (SceneObject* start = Startmenu.Get())
        if (auto* anim = start->Get<Animator>()) anim->SetTrigger("play");
    co_await Wait(0.5f);
    Show(Startmenu, false);
    opening_ = false;
    // A death or a finish during the opening keeps its own panel: the display stays down then.
    auto* gm = GameManager::Instance();
    if (!gm || gm->State == GameState::Menu || gm->State == GameState::Playing) Show(GUI, true);
    if (gm) gm->StartGame();
}

void MenuManager::Gamefinish() { StartRoutine(GamefinishCo(2)); }

Routine MenuManager::GamefinishCo(float time) {
    Show(GUI, false);
    if (opening_) co_await WaitUntil([this] { return !opening_; });
    co_await Wait(time);
    Show(GameFinish, true);
}

void MenuManager::GameOver() { StartRoutine(GameOverCo(1)); }

Routine MenuManager::GameOverCo(float time) {
    Show(GUI, false);
    // A death during the opening waits its panel until the start panel has gone.
    if (opening_) co_await WaitUntil([this] { return !opening_; });
    co_await Wait(time);
    Show(Gameover, true);
}

void MenuManager::Pause() {
    PlayClick();
    if (Time::TimeScale() != 0) {
        Show(GamePause, true);
        Show(GUI, false);
        Time::SetTimeScale(0);
        PauseLevelSounds(true);
    } else {
        Show(GamePause, false);
        Show(GUI, true);
        Time::SetTimeScale(1);
        PauseLevelSounds(false);
    }
    MenuAds::OfferAd();
}

// The music and the level's own sounds hold while paused; the effects source stays on for the
// clicks of the pause panel.
void MenuManager::PauseLevelSounds(bool paused) {
    if (!paused) {
        for (auto& s : pausedSounds_)
            if (AudioSource* src = s.Get()) src->UnPause();
        pausedSounds_.clear();
        return;
    }
    auto* sm = SoundManager::Instance();
    AudioSource* effects = sm ? sm->EffectsSource() : nullptr;
    for (AudioSource* s : GetWorld().FindAll<AudioSource>()) {
        if (s == effects || !s->IsPlaying()) continue;
        s->Pause();
        pausedSounds_.emplace_back(s);
    }
}

void MenuManager::RestartGame() {
    Time::SetTimeScale(1);
    PlayClick();
    LoadingSreen::Show();
    LoadAsync(SceneManager::ReloadActiveAsync());
}

void MenuManager::NextLevel() {
    Time::SetTimeScale(1);
    PlayClick();
    LoadingSreen::Show();
    // The level loaded is the one after this, whatever else is open: finishing it opens the one after it.
    ++GlobalValue::levelPlaying;
    auto* lm = LevelManager::Instance();
    LoadAsync(lm && SceneManager::LoadSceneAsync(lm->nextLevelName));
}

void MenuManager::HomeScene() {
    PlayClick();
    Time::SetTimeScale(1);
    LoadingSreen::Show();
    LoadAsync(SceneManager::LoadSceneAsync(kMainMenu));
    MenuAds::OfferAd();
}

void MenuManager::CancelLeave() {
    if (!Shown(LeaveLevel)) return;
    PlayClick();
    Show(LeaveLevel, false);
    Time::SetTimeScale(scaleBeforeAsking_);
    if (guiBeforeAsking_) Show(GUI, true);
}

void MenuManager::GotoCheckPoint() {
    PlayClick();
    Show(GUI, true);
    Show(Gameover, false);
    Show(GameContinue, false);
    ContinueFromCheckPoint();
}

void MenuManager::reviveVideoButton() {
    PlayClick();
    Show(GUI, true);
    Show(Gameover, false);
    Show(GameContinue, false);
    // Reward kind 0 grants nothing: the respawn is the reward, and it does not wait for the video.
    ServiceHooks::Of(GetWorld()).ShowVideoOnPurchase(0);
    ContinueFromCheckPoint();
}

// The last level of a world starts over instead.
void MenuManager::ContinueFromCheckPoint() {
    auto* lm = LevelManager::Instance();
    if (lm && lm->isLastLevelOfWorld) {
        RestartGame();
        return;
    }
    if (auto* gm = GameManager::Instance()) gm->GotoCheckPoint();
}

void MenuManager::levelFailed() {
    Show(GameContinue, false);
    Show(Gameover, true);
}

void MenuManager::gameContinue() { Show(GameContinue, false); }

// A rewarded video whose reward (kind 3) has the finished panel count the coins up once more.
void MenuManager::watch2Xcoin() { ServiceHooks::Of(GetWorld()).ShowVideoOnPurchase(3); }

}  // namespace ch
