#pragma once
// The game's view in pixels: the part of the window (or of an offscreen picture) that the world and
// the canvas are drawn into. Screen coordinates have their origin at the view's bottom-left corner
// and y pointing up, like world coordinates. Headless runs keep the default size.
namespace ch {

class Screen final {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int Width() { return width_; }
    static int Height() { return height_; }
    static float Aspect() { return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.f; }

    // Engine only: the window and the offscreen renderer set it.
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }

private:
    static inline int width_ = kDefaultWidth;
    static inline int height_ = kDefaultHeight;
};

}  // namespace ch
