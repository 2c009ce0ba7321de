#pragma once
// The desktop window: real-time fixed-step loop with drawing at the display rate. Returns the exit code.
#include "app/Game.hpp"

namespace ch {
int RunWindowed(Game& game);
}
