/*
 * Polls the game manager's State every frame and turns it into a message, with two timed routines
 * beside it: Opening starts the game once, and Continue runs after a death to bring the player
 * back. Both look the game manager up when their wait ends, as it may have gone by then.
 */
#include "flow/MenuStandIn.hpp"

#include "flow/GameManager.hpp"
#include "flow/LevelManager.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/input/Input.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/UIText.hpp"

namespace ch {

CH_REGISTER(MenuStandIn) {
    t.Field("openingTime", &MenuStandIn::openingTime);
    t.Field("continueDelay", &MenuStandIn::continueDelay);
}

void MenuStandIn::OnStart() {
    if (auto* label = Get<UIText>()) label->SetText("");
    StartRoutine(Opening());
}

Routine MenuStandIn::Opening() {
    co_await Wait(openingTime);
    if (auto* gm = GameManager::Instance()) gm->StartGame();
}

void MenuStandIn::OnUpdate() {
    auto* gm = GameManager::Instance();
    if (!gm) return;
    switch (gm->State) {
        case GameState::Dead:
            Show("Game over");
            // Dead is seen on every frame of the wait; without the flag each frame would start
            // another Continue.
            if (!continuing_) {
                continuing_ = true;
                StartRoutine(Continue());
            }
            break;
        case GameState::Finish:
            Show("Level complete");
            break;
        default:
            Show("");
            break;
    }
}

Routine MenuStandIn::Continue() {
    float waited = 0;
    // The reference to waited stays valid because the coroutine's frame keeps the variable across
    // the wait.
    co_await WaitUntil([this, &waited] {
        waited += Time::DeltaTime();
        return Input::GetKeyDown(Key::Return) || waited >= continueDelay;
    });
    // Cleared before the early exit, or no later death could start a new wait.
    continuing_ = false;
    auto* gm = GameManager::Instance();
    if (!gm || gm->State != GameState::Dead) co_return;
    // The last level of a world starts over instead of returning to a checkpoint.
    auto* lm = LevelManager::Instance();
    if (lm && lm->isLastLevelOfWorld) {
        Time::SetTimeScale(1);  // every scene change out of a level runs the next one at full speed
        SceneManager::ReloadActive();
    } else {
        gm->GotoCheckPoint();
    }
}

void MenuStandIn::Show(const std::string& text) {
    if (text == message_) return;
    message_ = text;
    if (auto* label = Get<UIText>()) label->SetText(text);
}

}  // namespace ch
