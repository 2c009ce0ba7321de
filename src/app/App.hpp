#pragma once

namespace ch {
// Parses the command line and runs the game headless or in a window; returns the exit code.
int RunApp(int argc, char** argv);
}  // namespace ch
