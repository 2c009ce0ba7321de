/*
 * Fills the panel from the game manager, the level clock and the saved progress, then finishes it
 * from a routine. OnEnable works out the remaining lives and keeps them in a member, which
 * SubtractLiveCo reads after its wait to choose what to show. The button group stays hidden until
 * then, so nothing in it can be pressed during the count-down.
 */
#include "menus/Menu_Gameover.hpp"

#include "flow/GameManager.hpp"
#include "flow/GlobalValue.hpp"
#include "flow/LevelManager.hpp"
#include "menus/NumberText.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/ui/UIText.hpp"

namespace ch {

CH_REGISTER(Menu_Gameover) {
    t.Field("scoreText", &Menu_Gameover::scoreText);
    t.Field("coinText", &Menu_Gameover::coinText);
    t.Field("liveText", &Menu_Gameover::liveText);
    t.Field("titleText", &Menu_Gameover::titleText);
    t.Field("Next", &Menu_Gameover::Next);
    t.Field("StartOver", &Menu_Gameover::StartOver);
    t.Field("Buttons", &Menu_Gameover::Buttons);
}

namespace {
void SetActive(const Ref<SceneObject>& o, bool active) {
    if (SceneObject* s = o.Get()) s->SetActive(active);
}
}  // namespace

void Menu_Gameover::OnCreate() {
    auto* lm = LevelManager::Instance();
    if (lm && lm->isLastLevelOfWorld) SetActive(Next, false);
}

void Menu_Gameover::OnEnable() {
    SetActive(Buttons, false);
    auto* gm = GameManager::Instance();
    // Zero without a manager or with isNoLives set. The saved count already has this death taken
    // off, which is why the label adds one.
    lives = !gm || gm->isNoLives ? 0 : gm->SavedLives();
    int open = Prefs::GetInt(GlobalValue::LevelKey(GlobalValue::worldPlaying), 1);
    // With 3 saved and level 2 being played, 2 < 3 shows the button; with nothing saved, the
    // default 1 hides it even on level 1.
    SetActive(Next, GlobalValue::levelPlaying < open);
    if (UIText* t = liveText.Get()) t->SetText(ZeroPadded(lives + 1, 2));
    if (UIText* t = titleText.Get()) {
        auto* lm = LevelManager::Instance();
        // The clock is tested first, so running out of time with lives left still reads "Time
        // up!".
        t->SetText(lm && lm->currentTimer <= 0 ? "Time up!" : lives > 0 ? "Lost a life" : "Game Over");
    }
    // Every opening shows this death's counters, not those of the panel's first opening.
    if (gm) {
        if (UIText* t = scoreText.Get()) t->SetText(std::to_string(gm->Point));
        if (UIText* t = coinText.Get()) t->SetText(std::to_string(gm->Coin));
    }
    StartRoutine(SubtractLiveCo(1));
}

Routine Menu_Gameover::SubtractLiveCo(float time) {
    co_await Wait(time);
    if (UIText* t = liveText.Get()) {
        t->SetText(ZeroPadded(lives, 2));
        if (auto* anim = t->Get<Animator>()) anim->SetTrigger("live");
    }
    SetActive(StartOver, lives <= 0);
    SetActive(Buttons, lives > 0);
}

}  // namespace ch
