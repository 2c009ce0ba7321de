#pragma once
// The desktop window: a resizable, high-DPI aware window with a vsynced renderer. It draws the
// World like the offscreen renderer does, letterboxed into the window at a whole-number scale.
#include <memory>
#include <string>

#include "platform/core/Math.hpp"

namespace ch {

class World;

struct WindowEvent {
    enum class Kind { Other, Quit, KeyDown, KeyUp, Minimised, Restored, FocusLost, FocusGained, Resized };
    Kind kind = Kind::Other;
    std::string key;  // SDL key name for key events ("F11", "Right")
    bool repeat = false;
    const void* native = nullptr;  // the SDL_Event, valid until the next poll; for the input module
};

class Window final {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Initialises SDL's video, events and game controllers; error text on failure.
    bool Open(const std::string& title, int width, int height, bool fullscreen, std::string& error);
    bool PollEvent(WindowEvent& out);
    // Waits up to timeoutMs for an event (while minimised).
    bool WaitEvent(WindowEvent& out, int timeoutMs);

    void Draw(World& world);  // draws a frame and presents it
    // Draws a frame and writes it as PNG without presenting it.
    bool SaveScreenshot(World& world, const std::string& path, std::string& error);

    void SetFullscreen(bool on);
    bool Fullscreen() const;
    bool Minimised() const;
    int RefreshRate() const;  // of the window's display, 60 when unknown
    // Output size in pixels (high-DPI: real pixels).
    int OutputWidth() const;
    int OutputHeight() const;

    // A point in window coordinates (SDL's mouse events) to screen coordinates of the game view.
    Vec2 ToScreen(Vec2 windowPoint) const;

    static double Seconds();  // monotonic clock
    static void Sleep(double seconds);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ch
