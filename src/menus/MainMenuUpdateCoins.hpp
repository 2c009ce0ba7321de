#pragma once
// The main menu's coin count, written every frame from the saved balance (a fresh installation's
// first look stores its 25 coins).
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class UIText;

class MainMenuUpdateCoins final : public Behaviour {
public:
    Ref<UIText> coins;

    void OnEnable() override { Refresh(); }  // so its first drawn frame holds the balance
    void OnUpdate() override { Refresh(); }

private:
    void Refresh();
};

}  // namespace ch
