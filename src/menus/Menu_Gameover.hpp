#pragma once
// The game-over panel. Each time it opens it shows the points and coins, and the lives as they
// were before the death ("03"), which tick down to what is left a second later ("02") with the
// label's "live" animation; then the buttons show, or with no life left the start-over offer.
// The next-level button shows when the next level of the world is already open.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class UIText;

class Menu_Gameover final : public Behaviour {
public:
    Ref<UIText> scoreText;
    Ref<UIText> coinText;
    Ref<UIText> liveText;  // its object's Animator has the trigger "live"
    // The panel's title: "Time up!" when the clock ran out, "Lost a life" while lives are left,
    // else "Game Over".
    Ref<UIText> titleText;
    Ref<SceneObject> Next;
    Ref<SceneObject> StartOver;  // shown instead of Buttons when no life is left
    Ref<SceneObject> Buttons;

    int lives = 0;  // shown after the count-down

    void OnCreate() override;
    void OnEnable() override;

private:
    Routine SubtractLiveCo(float time);
};

}  // namespace ch
