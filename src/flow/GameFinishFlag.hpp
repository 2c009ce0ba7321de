#pragma once
// The trigger at the end of a level: the player entering it finishes the level (every time).
#include "platform/core/Behaviour.hpp"

namespace ch {

class GameFinishFlag final : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace ch
