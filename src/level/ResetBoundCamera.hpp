#pragma once
// A trigger that moves the camera's lower-left limit to itself when the player reaches it, so the
// part of the level behind the player is never shown again.
#include "platform/core/Behaviour.hpp"

namespace ch {

class ResetBoundCamera final : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace ch
