#pragma once
// The heads-up display's numbers, written every frame from the game and level managers: points
// "0000000", coins "00", seconds left "000", bullets, lives "x3". Also when it is shown, so its
// first drawn frame already holds them.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class UIText;

class Menu_GUI final : public Behaviour {
public:
    Ref<UIText> scoreText;
    Ref<UIText> liveText;
    Ref<UIText> bulletText;
    Ref<UIText> coinText;
    Ref<UIText> timerText;

    void OnEnable() override { Refresh(); }
    void OnUpdate() override { Refresh(); }

private:
    void Refresh();
};

}  // namespace ch
