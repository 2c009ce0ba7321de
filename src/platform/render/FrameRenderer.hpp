#pragma once
// Renderer-private: one frame into an SDL renderer, shared by the window and offscreen drawing.
#include <SDL.h>

#include <string>

namespace ch {

class World;

struct FrameTargets {
    SDL_Texture* world = nullptr;  // the logical view, scaled up into the viewport
    int width = 0, height = 0;
};

struct FrameLayout {
    SDL_Rect viewport;  // the game view inside the output, in output pixels
    int worldWidth = 0, worldHeight = 0;
};

// The largest whole-number scale of the logical view that fits, centred; outputs smaller than the
// logical view get a 16:9 view drawn at their own size.
FrameLayout LayoutFor(int outputWidth, int outputHeight);

// Draws world and screen passes into the renderer's default target; returns the draw calls made.
int DrawFrame(World& world, SDL_Renderer* renderer, int outputWidth, int outputHeight, FrameTargets& targets);
void ReleaseTargets(FrameTargets& targets);

// Writes the surface as a PNG under a hidden temporary name beside path, then renames it to path:
// whoever waits for path never sees half a picture. False with a message on failure (no file left).
bool WritePng(SDL_Surface* surface, const std::string& path, std::string& error);

}  // namespace ch
