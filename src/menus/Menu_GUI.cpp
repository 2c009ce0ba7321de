/*
 * Copies the managers' current values into the labels and drives the low-time alarm on the timer
 * box. Refresh does both in one pass, and a missing manager or label leaves its part as it was.
 * ShowAlarm changes the box in place, so it works from the picture and scale kept before its first
 * change.
 */
#include "menus/Menu_GUI.hpp"

#include <cmath>
#include <numbers>

#include "flow/GameManager.hpp"
#include "flow/LevelManager.hpp"
#include "menus/NumberText.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/ui/UIImage.hpp"
#include "platform/ui/UIText.hpp"

namespace ch {

CH_REGISTER(Menu_GUI) {
    t.Field("scoreText", &Menu_GUI::scoreText);
    t.Field("liveText", &Menu_GUI::liveText);
    t.Field("bulletText", &Menu_GUI::bulletText);
    t.Field("coinText", &Menu_GUI::coinText);
    t.Field("timerText", &Menu_GUI::timerText);
    t.Field("timerBox", &Menu_GUI::timerBox);
    t.Field("alarmSprite", &Menu_GUI::alarmSprite);
    t.Field("alarmPulseSpeed", &Menu_GUI::alarmPulseSpeed);
    t.Field("alarmPulseScale", &Menu_GUI::alarmPulseScale);
}

void Menu_GUI::Refresh() {
    auto set = [](const Ref<UIText>& label, const std::string& text) {
        if (UIText* t = label.Get()) t->SetText(text);
    };
    if (auto* gm = GameManager::Instance()) {
        set(scoreText, ZeroPadded(gm->Point, 7));
        set(coinText, ZeroPadded(gm->Coin, 2));
        set(bulletText, std::to_string(gm->Bullet));
        set(liveText, "x" + std::to_string(gm->SavedLives()));
    }
    if (auto* lm = LevelManager::Instance()) {
        set(timerText, ZeroPadded(lm->currentTimer, 3));
        // The limit itself counts: with alarmTimeLess at 50, the alarm is on from 50 down.
        ShowAlarm(lm->currentTimer <= lm->alarmTimeLess);
    }
}

void Menu_GUI::ShowAlarm(bool on) {
    UIImage* box = timerBox.Get();
    if (!box) return;
    Transform& t = box->GetTransform();
    // Kept once, before the box is first changed; a later reading would take the alarm's picture
    // and a swollen scale for the normal ones.
    if (!boxKept_) {
        if (!on) return;
        boxKept_ = true;
        boxSprite_ = box->sprite;
        boxScale_ = t.LocalScale();
    }
    if (!on) {  // a restart from a checkpoint gives the time back
        box->SetSprite(boxSprite_);
        t.SetLocalScale(boxScale_);
        return;
    }
    box->SetSprite(alarmSprite);
    // Unscaled: it beats on while paused, as the alarm is still true.
    const float wave = 0.5f - 0.5f * std::cos(static_cast<float>(Time::UnscaledTime()) * alarmPulseSpeed * 2 *
                                              std::numbers::pi_v<float>);
    // The wave runs from 0 to 1 and back: at speed 2 and scale 0.12 the factor is 1 at 0 s and
    // 1.12 at 0.25 s. It multiplies the kept scale, so frames do not add up.
    t.SetLocalScale(boxScale_ * (1 + alarmPulseScale * wave));
}

}  // namespace ch
