/*
 * Runs the state of a level and moves its counters between memory and the preferences. OnStart
 * loads coins, bullets and points, play changes just the copies in memory, and GameFinish writes
 * them back. Lives have no copy here: GameOver changes the stored number at once. SaveCheckPoint
 * and GotoCheckPoint keep and bring back a snapshot in memory, while LevelManager handles the
 * player's position, the camera and the countdown, which runs on only while State is Playing.
 */
#include "flow/GameManager.hpp"

#include "flow/GlobalValue.hpp"
#include "flow/IFloatingText.hpp"
#include "flow/ILevelMenu.hpp"
#include "flow/LevelManager.hpp"
#include "flow/ServiceHooks.hpp"
#include "flow/SoundManager.hpp"
#include "motion/Player.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/StateReport.hpp"
#include "platform/core/World.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/UIRect.hpp"

namespace ch {

CH_REGISTER(GameManager) {
    t.Field("zeroLiveAction", &GameManager::zeroLiveAction);
    t.Field("FadeInEffect", &GameManager::FadeInEffect);
    t.Field("FloatingText", &GameManager::FloatingText);
    t.Field("defaultLive", &GameManager::defaultLive);
    t.Field("defaultBullet", &GameManager::defaultBullet);
    t.Op("StartGame", &GameManager::StartGame);
    t.Op("GameFinish", &GameManager::GameFinish);
    t.Op("GameOver", &GameManager::GameOver);
    t.Op("GotoCheckPoint", &GameManager::GotoCheckPoint);
    t.Op("SaveCheckPoint", &GameManager::SaveCheckPoint);
}

namespace {

// Set during static initialization, but Instance() is asked anew at each call, so the finder
// follows scene changes and gives null while no manager exists.
[[maybe_unused]] const bool kGameFinder = (IGame::SetFinder([]() -> IGame* { return GameManager::Instance(); }), true);

[[maybe_unused]] const bool kGameSection = StateReport::AddSection("game", [](World& world) -> nlohmann::json {
    auto* gm = world.FindFirst<GameManager>();
    if (!gm) return nullptr;
    return {{"state", FieldCodec<GameState>::Write(gm->State)},
            {"point", gm->Point},
            {"coin", gm->Coin},
            {"bullet", gm->Bullet},
            {"isNoLives", gm->isNoLives}};
});

}  // namespace

// The default is only returned, not stored: until a first write, a change of defaultLive changes
// what an absent key reads as. Bullets work the same way.
int GameManager::SavedLives() const { return Prefs::GetInt(GlobalValue::Lives, defaultLive); }
void GameManager::SavedLives(int value) { Prefs::SetInt(GlobalValue::Lives, value); }
int GameManager::SavedCoins() const { return Prefs::GetInt(GlobalValue::Coins, 0); }
void GameManager::SavedCoins(int value) { Prefs::SetInt(GlobalValue::Coins, value); }
int GameManager::SavedPoints() const { return Prefs::GetInt(GlobalValue::Points, 0); }
void GameManager::SavedPoints(int value) { Prefs::SetInt(GlobalValue::Points, value); }
int GameManager::SavedBullets() const { return Prefs::GetInt(GlobalValue::Bullets, defaultBullet); }
void GameManager::SavedBullets(int value) { Prefs::SetInt(GlobalValue::Bullets, value); }

// Inside the class, Player names this method, so the type has to be written ch::Player.
ch::Player* GameManager::Player() const { return player_.Get(); }

void GameManager::OnCreate() {
    instance_ = this;
    State = GameState::Menu;
    player_ = GetWorld().FindFirst<ch::Player>();
    // The character holder's picked template (when one is picked) goes to SwapPlaceholder here.
}

void GameManager::OnStart() {
    // The handle holds a Behaviour, so the interface found is cast across to it; with no menu in
    // the scene it stays null.
    menuManager = dynamic_cast<Behaviour*>(GetWorld().FindFirst<ILevelMenu>());
    soundManager = GetWorld().FindFirst<SoundManager>();
    LoadCounters();
}

void GameManager::OnDestroy() {
    // Clears the pointer only if it is still this one's, so a manager created before this one goes
    // keeps its place.
    if (instance_ == this) instance_ = nullptr;
}

// The placeholder is destroyed only once the copy is known to have a Player, so each failure
// leaves the level with the player it had.
void GameManager::SwapPlaceholder(const Template& character) {
    ch::Player* placeholder = player_.Get();
    if (!character || !placeholder) return;
    Transform& t = placeholder->GetTransform();
    SceneObject* copy = character.Spawn(GetWorld(), t.Position(), t.Rotation());
    if (!copy) return;  // the spawn logged why; the placeholder stays the player
    ch::Player* picked = copy->GetInChildren<ch::Player>();
    if (!picked) {
        Log::Error("Character '{}' has no Player: the placed player stays", character.name);
        GetWorld().Destroy(*copy);
        return;
    }
    GetWorld().Destroy(placeholder->Owner());
    player_ = picked;
}

void GameManager::LoadCounters() {
    Coin = SavedCoins();
    Bullet = SavedBullets();
    Point = SavedPoints();
}

// Called by LevelManager as the player passes a checkpoint. Nothing reaches the preferences, so
// the snapshot goes with the scene.
void GameManager::SaveCheckPoint() {
    savePointCheckPoint = Point;
    saveCoinCheckPoint = Coin;
    saveBulletCheckPoint = Bullet;
}

void GameManager::RestoreCheckPoint() {
    // The points are the only sign that a snapshot was taken.
    if (savePointCheckPoint != 0) {
        Point = savePointCheckPoint;
        State = GameState::Playing;
        Coin = saveCoinCheckPoint;
        Bullet = saveBulletCheckPoint;
    } else {
        // Back to the saved progress, which drops what was collected since the level was loaded.
        // State is not touched on this path; GotoCheckPoint has already set it.
        LoadCounters();
    }
}

// Menu, rect, camera and label are each optional: when one is missing, its step is left out and
// the copy is still made.
void GameManager::ShowFloatingText(const std::string& text, Vec2 positon, Color color) {
    if (!FloatingText) return;
    SceneObject* copy = FloatingText.Spawn(GetWorld(), Vec3(positon));
    if (!copy) return;
    if (auto* menu = menuManager.Get()) {
        copy->SetParent(&menu->Owner(), false);
        copy->SetAsFirstSibling();  // under the HUD and every panel
    }
    if (auto* rect = copy->Get<UIRect>()) {
        if (Camera* cam = Camera::Main()) rect->SetScreenPosition(cam->WorldToScreen(Vec3(positon)));
    }
    if (auto* label = copy->Get<IFloatingText>()) label->SetText(text, color);
}

void GameManager::StartGame() {
    // The menu's opening ends on its own clock: a life lost or a level won during it stays so.
    if (State == GameState::Dead || State == GameState::Finish) return;
    State = GameState::Playing;
    if (auto* lm = LevelManager::Instance()) lm->StartGame();
}

// Lives are not written here, since GameOver stores each loss as it happens.
void GameManager::GameFinish() {
    Prefs::Batch batch;  // the counters and the unlock are saved together or not at all
    State = GameState::Finish;
    if (auto* p = Player()) p->GameFinish();
    if (auto* menu = ILevelMenu::Current()) menu->Gamefinish();
    if (auto* sm = soundManager.Get()) SoundManager::PlaySfx(sm->soundGamefinish, 0.5f);

    SavedCoins(Coin);
    SavedPoints(Point);
    SavedBullets(Bullet);
    ServiceHooks& services = ServiceHooks::Of(GetWorld());
    services.LevelFinished();

    int world = GlobalValue::worldPlaying;
    auto* lm = LevelManager::Instance();
    if (lm && lm->isLastLevelOfWorld) {
        Log::Info("dddddddddddddddddddeve " + std::to_string(world));
        // Unconditional: a higher world reached before is overwritten.
        Prefs::SetInt(GlobalValue::WorldReached, world + 1);
        Log::Info(
            "Completed the last level, if this is not the final level, please uncheck isLastLevelOfWorld in "
            "LevelManager script" +
            std::to_string(world));
        return;  // no advertisement after the last level of a world
    }
    std::string key = GlobalValue::LevelKey(world);
    int reached = Prefs::GetInt(key, 1);
    // Only the highest open level opens the next: finishing level 3 with 3 stored writes 4, while
    // replaying level 2 leaves the 3 alone.
    if (reached == GlobalValue::levelPlaying) {
        Prefs::SetInt(key, reached + 1);
        Log::Info("Unlock new level");
    }
    services.AdsCall();
}

// LevelManager::KillPlayer calls this after it has killed the player and stopped the camera;
// called directly, it does neither.
void GameManager::GameOver() {
    Prefs::Batch batch;  // a lost last life is never saved without the reset that follows it
    State = GameState::Dead;
    ++livesLost;
    SavedLives(SavedLives() - 1);
    // The menu is told before isNoLives is set, so on the last death it already finds the lowered
    // life count in the preferences but not yet the flag.
    if (auto* menu = ILevelMenu::Current()) menu->GameOver();
    if (auto* sm = soundManager.Get()) SoundManager::PlaySfx(sm->soundGameover, 0.5f);
    if (SavedLives() <= 0) {
        isNoLives = true;
        // Example with defaultLive 3: a death at 1 life stores 0, then this puts back 3 lives, the
        // default bullets and 0 points. Saved coins and the counters in memory stay as they are.
        if (zeroLiveAction != ZeroLivesAction::ResetAllWorlds) {
            SavedBullets(defaultBullet);
            SavedLives(defaultLive);
            SavedPoints(0);
        }
    }
    ServiceHooks& services = ServiceHooks::Of(GetWorld());
    services.PlayerDied();
    services.AdsCall();
}

// The key comes from the world and level being played, so call this before either moves on. With a
// best of 2, a 3 is stored and a 1 or 2 is not.
void GameManager::SaveBestStars(int stars) {
    const std::string key = GlobalValue::StarsKey(GlobalValue::worldPlaying, GlobalValue::levelPlaying);
    if (stars > Prefs::GetInt(key, 0)) Prefs::SetInt(key, stars);
}

// The counters come back first, then LevelManager places the player, resets the listeners and
// restarts the countdown. The life lost stays lost.
void GameManager::GotoCheckPoint() {
    State = GameState::Playing;
    RestoreCheckPoint();
    if (auto* lm = LevelManager::Instance()) lm->GotoCheckPoint();
    if (FadeInEffect) FadeInEffect.Spawn(GetWorld(), Vec3{});
}

}  // namespace ch
