#pragma once
// The heads-up display's numbers, written every frame from the game and level managers: points
// "0000000", coins "00", seconds left "000", bullets, lives "x3". Also when it is shown, so its
// first drawn frame already holds them. From the low-time alarm on, the timer's box turns red
// and pulses.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/render/Sprite.hpp"

namespace ch {

class UIImage;
class UIText;

class Menu_GUI final : public Behaviour {
public:
    Ref<UIText> scoreText;
    Ref<UIText> liveText;
    Ref<UIText> bulletText;
    Ref<UIText> coinText;
    Ref<UIText> timerText;
    Ref<UIImage> timerBox;          // the timer's backing: red and pulsing once time runs low
    Sprite alarmSprite;             // its picture from the alarm on (a dark one tinted red would stay dark)
    float alarmPulseSpeed = 2;      // pulses per second
    float alarmPulseScale = 0.12f;  // how much larger it grows at a pulse's top

    void OnEnable() override { Refresh(); }
    void OnUpdate() override { Refresh(); }

private:
    void Refresh();
    void ShowAlarm(bool on);

    bool boxKept_ = false;  // the box's own picture and scale, kept before the first alarm frame
    Sprite boxSprite_;
    Vec3 boxScale_;
};

}  // namespace ch
