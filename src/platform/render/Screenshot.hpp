#pragma once
// Pictures of a World for the headless runner: the world and the canvas drawn offscreen.
#include <string>

namespace ch {

class World;

// Draws the world and the canvas at width x height (1280 x 720 unless asked otherwise) and
// writes a PNG; false with a message on failure.
bool RenderToPng(World& world, int width, int height, const std::string& path, std::string& error);

}  // namespace ch
