#pragma once
// Drawing a World, after its step: the world through the main camera into a logical view of
// 640 x 360 pixels, scaled by a whole number into the output and letterboxed, then the screen
// passes (the canvas, full-screen overlays) at the output's own resolution. Nothing here changes
// the simulation.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/render/Screenshot.hpp"

namespace ch {

class Painter;
class World;

inline constexpr int kLogicalWidth = 640;
inline constexpr int kLogicalHeight = 360;

// A pass drawn over the world in screen coordinates; lower orders first. The canvas registers one.
using ScreenPass = std::function<void(World&, Painter&)>;
void AddScreenPass(int order, ScreenPass pass);

// Draws into a picture in memory with the software renderer: for screenshots, tests and benchmarks.
class OffscreenRenderer final {
public:
    OffscreenRenderer();
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    bool Open(int width, int height, std::string& error);
    void Draw(World& world);
    bool SavePng(const std::string& path, std::string& error) const;
    // 0xAARRGGBB at (x, y) from the picture's top-left, after Draw.
    uint32_t PixelAt(int x, int y) const;
    int Width() const;
    int Height() const;
    int LastDrawCalls() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ch
