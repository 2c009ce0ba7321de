#pragma once
// The heads-up display's numbers, written every frame from the game and level managers: points
// "0000000", coins "00", seconds left "000", bullets, lives "x3".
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

    void OnUpdate() override;
};

}  // namespace ch
