#pragma once
// The player's health as a bar: the foreground picture's width follows health / maxHealth. Its
// pivot decides which side it shrinks from.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class Player;

class HealthBar final : public Behaviour {
public:
    Ref<SceneObject> forceGroundSprite;  // the bar's foreground, scaled in x
    Ref<Player> player;                  // the character in play, found before the first frame

    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace ch
