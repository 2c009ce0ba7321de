/*
 * Runs the finished panel: it copies the results from the managers, rates the level in stars, then
 * turns the seconds left into points one step at a time. OnCreate hides the buttons, and Counting
 * brings them back once the points are stored. Coin doubling is a separate routine, started by a
 * paid reward or by the StartCoinCount operation, which works down the coinCount set in OnStart.
 */
#include "menus/Menu_Gamefinish.hpp"

#include "flow/GameManager.hpp"
#include "flow/LevelManager.hpp"
#include "flow/ServiceHooks.hpp"
#include "flow/SoundManager.hpp"
#include "level/Coin.hpp"
#include "menus/NumberText.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/ui/UIImage.hpp"
#include "platform/ui/UIText.hpp"

namespace ch {

CH_REGISTER(Menu_Gamefinish) {
    t.Field("scoreText", &Menu_Gamefinish::scoreText);
    t.Field("timerText", &Menu_Gamefinish::timerText);
    t.Field("coinText", &Menu_Gamefinish::coinText);
    t.Field("Buttons", &Menu_Gamefinish::Buttons);
    t.Field("Next", &Menu_Gamefinish::Next);
    t.Field("soundCouting", &Menu_Gamefinish::soundCouting);
    t.Field("soundCoutingVolume", &Menu_Gamefinish::soundCoutingVolume);
    t.Field("countingSpeed", &Menu_Gamefinish::countingSpeed);
    t.Field("stars", &Menu_Gamefinish::stars);
    t.Field("starOn", &Menu_Gamefinish::starOn);
    t.Field("starOff", &Menu_Gamefinish::starOff);
    t.Op("StartCoinCount", &Menu_Gamefinish::StartCoinCount);
    t.Op("showLeaderboard", &Menu_Gamefinish::showLeaderboard);
    t.Op("showAchievement", &Menu_Gamefinish::showAchievement);
}

namespace {
void SetLabel(const Ref<UIText>& label, const std::string& text) {
    if (UIText* t = label.Get()) t->SetText(text);
}
}  // namespace

void Menu_Gamefinish::OnCreate() {
    if (auto* b = Buttons.Get()) b->SetActive(false);
    auto* lm = LevelManager::Instance();
    // Counting later switches on Buttons and not Next, so Next stays hidden after a world's last
    // level.
    if (lm && lm->isLastLevelOfWorld)
        if (auto* n = Next.Get()) n->SetActive(false);
}

void Menu_Gamefinish::OnStart() {
    auto* gm = GameManager::Instance();
    auto* lm = LevelManager::Instance();
    // Working copies: the counts run down timer and coinCount here, and the level manager's own
    // timer is left alone.
    score = gm ? gm->Point : 0;
    timer = lm ? lm->currentTimer : 0;
    coinCount = gm ? gm->Coin : 0;
    SetLabel(coinText, std::to_string(coinCount));
    // The count writes these from its first step on; with no second left it never would.
    SetLabel(scoreText, std::to_string(score));
    SetLabel(timerText, ZeroPadded(timer, 3));
    const int earned = EarnedStars();
    for (size_t i = 0; i < stars.size(); ++i)
        if (UIImage* star = stars[i].Get()) star->SetSprite(static_cast<int>(i) < earned ? starOn : starOff);
    if (gm) gm->SaveBestStars(earned);
    StartRoutine(Counting(StepWait()));
}

int Menu_Gamefinish::EarnedStars() const {
    // Finishing gives the first star, losing no life the second and leaving no coin the third, so
    // a level without coins gives the third as well.
    int earned = 1;
    auto* gm = GameManager::Instance();
    if (gm && gm->livesLost == 0) ++earned;
    // A taken coin is hidden, not destroyed; one that came back at a checkpoint is there again.
    bool coinLeft = false;
    for (const Coin* coin : GetWorld().FindAll<Coin>(true))
        if (coin->Owner().ActiveSelf()) coinLeft = true;
    if (!coinLeft) ++earned;
    return earned;
}

// A double-coins reward paid while the panel is up, or before it opened, counts the coins once.
void Menu_Gamefinish::OnUpdate() {
    if (ServiceHooks::Of(GetWorld()).TakeCoinDouble()) StartCoinCount();
}

void Menu_Gamefinish::showLeaderboard() { ServiceHooks::Of(GetWorld()).ShowLeaderboard(); }
void Menu_Gamefinish::showAchievement() { ServiceHooks::Of(GetWorld()).ShowAchievement(); }

void Menu_Gamefinish::StartCoinCount() { StartRoutine(CountingCoin(StepWait())); }

// Follows the frame time: with countingSpeed 2 and a frame of 0.02 s, a step waits 0.04 s. The
// routines take it anew after each step.
float Menu_Gamefinish::StepWait() const { return countingSpeed * Time::DeltaTime(); }

void Menu_Gamefinish::PlayCount() const { SoundManager::PlaySfx(soundCouting, soundCoutingVolume); }

// Each remaining second becomes one point.
Routine Menu_Gamefinish::Counting(float time) {
    for (;;) {
        co_await Wait(time);
        // Tested before the step, so 0 seconds left adds nothing, yet still stores the points and
        // shows the buttons.
        if (timer < 1) {
            // The bonus stays: the next level starts from the stored points.
            if (auto* gm = GameManager::Instance()) gm->SavedPoints(gm->Point);
            if (auto* b = Buttons.Get()) b->SetActive(true);
            co_return;
        }
        --timer;
        ++score;
        // Overwrites the manager's points with the running score: 1500 points and 42 seconds end
        // at 1542.
        if (auto* gm = GameManager::Instance()) gm->Point = score;
        SetLabel(timerText, ZeroPadded(timer, 3));
        SetLabel(scoreText, std::to_string(score));
        PlayCount();
        time = StepWait();
    }
}

// Adds as many coins as the manager held in OnStart: 12 become 24. coinCount ends at 0, so a count
// started after that adds nothing and just stores the total again.
Routine Menu_Gamefinish::CountingCoin(float time) {
    for (;;) {
        co_await Wait(time);
        auto* gm = GameManager::Instance();
        if (!gm) co_return;
        if (coinCount < 1) {
            // The new total is stored here, after the last coin, and not at each step.
            gm->SavedCoins(gm->Coin);
            co_return;
        }
        --coinCount;
        ++gm->Coin;
        SetLabel(coinText, std::to_string(gm->Coin));
        PlayCount();
        time = StepWait();
    }
}

}  // namespace ch
