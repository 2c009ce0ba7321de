#pragma once
// The level-finished panel. When it opens it counts the seconds left into points, one a step
// (about a frame each) with the counting sound, stores the points and then shows its buttons; the
// next-level button stays hidden after the last level of a world. A rewarded video can count the
// coins up once more, and the doubled coins are stored when that count ends. Its leaderboard and
// achievements buttons open the game services' screens. Its three stars: one for finishing, one
// for no life lost in the level, one for every coin taken; the best is kept per level.
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"
#include "platform/render/Sprite.hpp"

namespace ch {

class UIImage;
class UIText;

class Menu_Gamefinish final : public Behaviour {
public:
    Ref<UIText> scoreText;
    Ref<UIText> timerText;
    Ref<UIText> coinText;
    Ref<SceneObject> Buttons;  // shown when the count-up ends
    Ref<SceneObject> Next;     // the next-level button
    Asset<AudioClip> soundCouting;
    float soundCoutingVolume = 0.5f;
    float countingSpeed = 0.5f;       // times the frame's duration: the wait between count steps
    std::vector<Ref<UIImage>> stars;  // finished, no life lost, every coin
    Sprite starOn;
    Sprite starOff;

    // Working copies: points, seconds left and coins still to add.
    int score = 0;
    int timer = 0;
    int coinCount = 0;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    // 1 to 3 for the level as it stands: finished, no death in it, no coin left in it.
    int EarnedStars() const;

    // Counts the coins the panel showed into the game's coins, one a step; a second start while
    // one runs only speeds it up, and adds nothing once coinCount is spent. The ads component
    // starts it when a double-coins video has paid out.
    void StartCoinCount();
    // The game services' screens, while a player is signed in.
    void showLeaderboard();
    void showAchievement();

private:
    float StepWait() const;
    Routine Counting(float time);
    Routine CountingCoin(float time);
    void PlayCount() const;
};

}  // namespace ch
