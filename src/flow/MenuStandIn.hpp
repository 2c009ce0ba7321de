#pragma once
// Keeps a level playable until the in-game menus exist: starts the game after the same opening
// as the menus' start screen, says "Game over" or "Level complete" in a plain label on its
// object, and after a death returns to the checkpoint on Return or by itself after a while.
#include <string>

#include "platform/core/Behaviour.hpp"

namespace ch {

class MenuStandIn final : public Behaviour {
public:
    float openingTime = 2;    // the start panel's 1.5 s plus 0.5 s of its exit
    float continueDelay = 3;  // seconds after a death before returning by itself

    void OnStart() override;
    void OnUpdate() override;

    const std::string& Message() const { return message_; }

private:
    Routine Opening();
    Routine Continue();
    void Show(const std::string& text);

    bool continuing_ = false;
    std::string message_;
};

}  // namespace ch
