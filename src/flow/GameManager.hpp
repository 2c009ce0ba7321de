#pragma once
// The state of the game in progress in a level: whether it waits to start, is played, lost or
// finished; the points, coins and bullets collected so far and their snapshot at the last
// checkpoint. Decides what finishing a level and losing a life write to the saved progress.
// One per level scene, reached through Instance().
#include <string>

#include "motion/IGame.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch {

class Player;
class SoundManager;

enum class GameState { Menu, Playing, Dead, Finish };
enum class ZeroLivesAction { ResetHighestWorlds, ResetAllWorlds };

}  // namespace ch

CH_ENUM(ch::GameState, "Menu", "Playing", "Dead", "Finish");
CH_ENUM(ch::ZeroLivesAction, "ResetHighestWorlds", "ResetAllWorlds");

namespace ch {

class GameManager final : public Behaviour, public IGame {
public:
    using GameState = ch::GameState;
    using ZeroLivesAction = ch::ZeroLivesAction;

    ZeroLivesAction zeroLiveAction = ZeroLivesAction::ResetHighestWorlds;
    Template FadeInEffect;  // made on every return to a checkpoint
    Template FloatingText;  // carries a FloatingText behaviour
    int defaultLive = 3;    // lives of a fresh or reset game
    int defaultBullet = 3;

    GameState State = GameState::Menu;
    bool isNoLives = false;  // a death left no life; set once per scene
    int Point = 0;
    int Coin = 0;
    int Bullet = 0;
    int livesLost = 0;  // deaths in this scene

    static GameManager* Instance() { return instance_; }
    ch::Player* Player() const;

    // Saved progress; an absent key reads as a fresh game's value.
    int SavedLives() const;
    void SavedLives(int value);
    int SavedCoins() const;
    void SavedCoins(int value);
    int SavedPoints() const;
    void SavedPoints(int value);
    int SavedBullets() const;
    void SavedBullets(int value);

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    bool IsPlaying() const override { return State == GameState::Playing; }
    bool InMenu() const override { return State == GameState::Menu; }
    int Bullets() const override { return Bullet; }
    void AddPoint(int addpoint) override { Point += addpoint; }
    void AddCoin(int addcoin) { Coin += addcoin; }
    void AddBullet(int addbullet) override { Bullet += addbullet; }
    void SaveCheckPoint();
    void ShowFloatingText(const std::string& text, Vec2 positon, Color color) override;
    void StartGame();
    void GameFinish();
    void GameOver();
    void GotoCheckPoint();
    // The stars of a finished level (1 to 3): kept under the level's key when better than the best.
    void SaveBestStars(int stars);

    // The character picked in the main menu replaces the player placed in the level: a copy at
    // the placeholder's position and rotation becomes the player, the placeholder goes.
    void SwapPlaceholder(const Template& character);

    int SavePointCheckPoint() const { return savePointCheckPoint; }
    int SaveCoinCheckPoint() const { return saveCoinCheckPoint; }
    int SaveBulletCheckPoint() const { return saveBulletCheckPoint; }

private:
    void LoadCounters();
    void RestoreCheckPoint();

    Ref<ch::Player> player_;
    Ref<Behaviour> menuManager;  // the level's menu (an ILevelMenu); its object is the parent of floating texts
    Ref<SoundManager> soundManager;
    int savePointCheckPoint = 0;
    int saveCoinCheckPoint = 0;
    int saveBulletCheckPoint = 0;

    static inline GameManager* instance_ = nullptr;
};

}  // namespace ch
