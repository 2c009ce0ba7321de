/*
 * Routes on-screen presses to the player. Each public operation hands a member function of Player
 * to Forward, which makes the shared checks, so the operations need no tests of their own. The
 * player is looked up once in OnStart, while the game is asked for at each call. ShowRangeAttack
 * works apart from this path and follows the bullet count.
 */
#include "motion/ControllerInput.hpp"

#include "motion/IGame.hpp"
#include "motion/Player.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {

CH_REGISTER(ControllerInput) {
    t.Field("rangeAttack", &ControllerInput::rangeAttack);
    t.Op("MoveLeft", &ControllerInput::MoveLeft);
    t.Op("MoveRight", &ControllerInput::MoveRight);
    t.Op("StopMove", &ControllerInput::StopMove);
    t.Op("FallDown", &ControllerInput::FallDown);
    t.Op("Jump", &ControllerInput::Jump);
    t.Op("JumpOff", &ControllerInput::JumpOff);
    t.Op("MeleeAttack", &ControllerInput::MeleeAttack);
    t.Op("RangeAttack", &ControllerInput::RangeAttack);
}

void ControllerInput::OnStart() {
    player_ = GetWorld().FindFirst<ch::Player>();
    // Logged once here; Forward then finds no player and drops the presses.
    if (!player_) Log::Error("There are no Player character on scene");
}

void ControllerInput::ShowRangeAttack() {
    SceneObject* control = rangeAttack.Get();
    if (!control) return;
    const IGame* game = IGame::Current();
    const bool bullets = game && game->Bullets() > 0;
    // Switches just on a change, since this runs at every late update.
    if (control->ActiveSelf() != bullets) control->SetActive(bullets);
}

void ControllerInput::Forward(void (ch::Player::*operation)()) {
    const IGame* game = IGame::Current();
    // A press outside play is dropped, not kept for later.
    if (!game || !game->IsPlaying()) return;
    if (ch::Player* p = player_.Get()) (p->*operation)();
}

void ControllerInput::MoveLeft() { Forward(&ch::Player::MoveLeft); }
void ControllerInput::MoveRight() { Forward(&ch::Player::MoveRight); }
void ControllerInput::StopMove() { Forward(&ch::Player::StopMove); }
void ControllerInput::FallDown() { Forward(&ch::Player::FallDown); }
void ControllerInput::Jump() { Forward(&ch::Player::Jump); }
void ControllerInput::JumpOff() { Forward(&ch::Player::JumpOff); }
void ControllerInput::MeleeAttack() { Forward(&ch::Player::MeleeAttack); }
void ControllerInput::RangeAttack() { Forward(&ch::Player::RangeAttack); }

}  // namespace ch
