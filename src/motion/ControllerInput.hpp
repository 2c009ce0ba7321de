#pragma once
// The operations behind the on-screen controls: each passes on to the player's operation of the
// same name, only while the game manager's state is Playing (the keyboard, read by the player
// itself, reaches it in every state). Shows the shoot control only while bullets remain.
#include "platform/core/Behaviour.hpp"

namespace ch {

class Player;

class ControllerInput final : public Behaviour {
public:
    Ref<SceneObject> rangeAttack;  // the on-screen shoot control

    void OnStart() override;
    // On being shown too: the display may come up after this frame's late update, and its
    // first drawn frame must not show the shoot control with no bullets.
    void OnEnable() override { ShowRangeAttack(); }
    // After every per-frame step, so that a bullet spent or collected in this frame shows at once.
    void OnLateUpdate() override { ShowRangeAttack(); }

    void MoveLeft();
    void MoveRight();
    void StopMove();
    void FallDown();
    void Jump();
    void JumpOff();
    void MeleeAttack();
    void RangeAttack();

private:
    void ShowRangeAttack();
    // Calls the player's operation while the game is being played.
    void Forward(void (ch::Player::*operation)());

    Ref<ch::Player> player_;
};

}  // namespace ch
