/*
 * Opens an SDL window with its renderer, turns SDL events into WindowEvents and shows frames of a
 * World. Open has to succeed before the drawing and size calls, since they work on the handles it
 * stores in Impl. PollEvent and WaitEvent fill the one SDL_Event held there and pass it to
 * Translate, which also tracks whether the window is minimised. When the output size may have
 * changed, LayoutFor works out the game view again and its size goes to Screen.
 */
#include "platform/render/Window.hpp"

#include <SDL.h>

#include <algorithm>

#include "platform/render/FrameRenderer.hpp"
#include "platform/render/Painter.hpp"
#include "platform/render/Screen.hpp"

namespace ch {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    FrameTargets targets;
    SDL_Event event{};
    bool minimised = false;
    bool sdlStarted = false;

    // Tears down in the reverse order of creation: the targets go while their renderer still
    // lives, and the window goes after the renderer that draws into it. Each step tests its own
    // handle or flag, so this also cleans up after an Open that stopped halfway.
    ~Impl() {
        if (renderer) {
            ReleaseTargets(targets);
            UnregisterRenderer(renderer);
            SDL_DestroyRenderer(renderer);
        }
        if (window) SDL_DestroyWindow(window);
        if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }

    // Publishes the size of the letterboxed viewport rather than of the whole output, so the bars
    // around the game view do not count as screen.
    void UpdateScreen() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        FrameLayout l = LayoutFor(w, h);
        Screen::SetSize(l.viewport.w, l.viewport.h);
    }

    void Translate(WindowEvent& out) {
        // Resetting first keeps the key or repeat flag of an earlier event out of this one. An
        // event without a case below goes out as Kind::Other with only native set.
        out = {};
        out.native = &event;
        switch (event.type) {
            case SDL_QUIT:
                out.kind = WindowEvent::Kind::Quit;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                out.kind = event.type == SDL_KEYDOWN ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
                out.key = SDL_GetKeyName(event.key.keysym.sym);
                out.repeat = event.key.repeat != 0;
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimised = true;
                        out.kind = WindowEvent::Kind::Minimised;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        // SHOWN and MAXIMIZED also arrive for windows that were not minimised, so
                        // Restored is reported only if the flag was set.
                        if (minimised) out.kind = WindowEvent::Kind::Restored;
                        minimised = false;
                        UpdateScreen();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        out.kind = WindowEvent::Kind::FocusLost;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        out.kind = WindowEvent::Kind::FocusGained;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        out.kind = WindowEvent::Kind::Resized;
                        UpdateScreen();
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() = default;

bool Window::Open(const std::string& title, int width, int height, bool fullscreen, std::string& error) {
    // SDL reads this hint when a texture is created, so it has to be set before any are made; "0"
    // selects nearest-pixel sampling.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    impl_->sdlStarted = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl_->window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!impl_->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(impl_->window, 320, 180);
    impl_->renderer = SDL_CreateRenderer(
        impl_->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!impl_->renderer)
        impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!impl_->renderer) {
        error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
        return false;
    }
    // The software fallback was created without the vsync flag, so vsync is requested again here.
    // The result is ignored: a renderer that refuses it still opens.
    SDL_RenderSetVSync(impl_->renderer, 1);
    RegisterRenderer(impl_->renderer);
    impl_->UpdateScreen();
    return true;
}

// Scales window units to output pixels, takes off the viewport's corner and flips y to count up
// from the bottom. With a 600 high window, 1200 output rows and a viewport at y 60 of height 1080,
// a mouse y of 300 becomes 600, then 540, then 1080 - 540 = 540.
Vec2 Window::ToScreen(Vec2 p) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    SDL_GetRendererOutputSize(impl_->renderer, &ow, &oh);
    FrameLayout l = LayoutFor(ow, oh);
    float x = p.x * static_cast<float>(ow) / static_cast<float>(std::max(ww, 1)) - static_cast<float>(l.viewport.x);
    float y = p.y * static_cast<float>(oh) / static_cast<float>(std::max(wh, 1)) - static_cast<float>(l.viewport.y);
    return {x, static_cast<float>(l.viewport.h) - y};
}

bool Window::PollEvent(WindowEvent& out) {
    if (!SDL_PollEvent(&impl_->event)) return false;
    impl_->Translate(out);
    return true;
}

bool Window::WaitEvent(WindowEvent& out, int timeoutMs) {
    if (!SDL_WaitEventTimeout(&impl_->event, timeoutMs)) return false;
    impl_->Translate(out);
    return true;
}

void Window::Draw(World& world) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    DrawFrame(world, impl_->renderer, w, h, impl_->targets);
    SDL_RenderPresent(impl_->renderer);
}

bool Window::SaveScreenshot(World& world, const std::string& path, std::string& error) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    DrawFrame(world, impl_->renderer, w, h, impl_->targets);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    // The read comes before any present, because SDL leaves the back buffer's contents undefined
    // afterwards. The null rectangle means the whole output, which is why the surface was made w
    // by h.
    bool ok = SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (!ok)
        error = std::string("cannot read the window's pixels: ") + SDL_GetError();
    else
        ok = WritePng(s, path, error);
    SDL_FreeSurface(s);
    return ok;
}

void Window::SetFullscreen(bool on) {
    SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    impl_->UpdateScreen();
}

bool Window::Fullscreen() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }
bool Window::Minimised() const {
    return impl_->minimised || (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_MINIMIZED);
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(impl_->window);
    // SDL reports a rate of 0 when the display does not specify one, so that falls through to the
    // default as well.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

int Window::OutputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return w;
}
int Window::OutputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return h;
}

double Window::Seconds() {
    static const Uint64 freq = SDL_GetPerformanceFrequency();
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(freq);
}

void Window::Sleep(double seconds) {
    // Cuts to whole milliseconds: 0.0167 s waits 16 ms, and anything under 1 ms becomes a delay of
    // 0.
    if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

}  // namespace ch
