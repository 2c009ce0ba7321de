#pragma once
// Renderer-private: what drawables, the canvas and the window draw with. Only platform code
// includes this header (it brings in SDL).
#include <SDL.h>

#include <memory>

#include "platform/core/Math.hpp"
#include "platform/render/Texture.hpp"

namespace ch {

struct Texture::Impl {
    SDL_Surface* surface = nullptr;  // owned
    SDL_Texture* native = nullptr;   // for the renderer below, created on first draw
    SDL_Renderer* nativeFor = nullptr;
    ~Impl();
};

// Engine only: renderers we create are registered so that textures drop their copies when the
// renderer goes away (SDL frees them with it).
void RegisterRenderer(SDL_Renderer* renderer);
void UnregisterRenderer(SDL_Renderer* renderer);
// The texture's copy for this renderer; null if it cannot be made.
SDL_Texture* NativeTexture(const Texture& texture, SDL_Renderer* renderer);
// Takes ownership of the surface.
std::shared_ptr<Texture> TextureFromSurface(SDL_Surface* surface, std::string name);

// What is drawn into: a target of the given size in pixels (y down, SDL's convention), with the
// world view (camera centre and half extents in world units) mapped onto it.
class Painter final {
public:
    Painter(SDL_Renderer* renderer, int width, int height) : sdl(renderer), width_(width), height_(height) {}

    SDL_Renderer* const sdl;
    int Width() const { return width_; }
    int Height() const { return height_; }

    // World pass.
    void SetView(Vec2 centre, float halfWidth, float halfHeight);
    const Bounds& ViewBounds() const { return view_; }
    float PixelsPerUnitX() const { return ppuX_; }
    float PixelsPerUnitY() const { return ppuY_; }
    SDL_FPoint WorldToTarget(Vec2 world) const {
        return {(world.x - view_.min.x) * ppuX_, (view_.max.y - world.y) * ppuY_};
    }

    // Screen pass: screen coordinates (origin bottom-left, y up) inside the viewport.
    void SetViewport(SDL_Rect viewport) { viewport_ = viewport; }
    const SDL_Rect& Viewport() const { return viewport_; }
    SDL_FPoint ScreenToTarget(Vec2 screen) const {
        return {viewport_.x + screen.x, viewport_.y + (viewport_.h - screen.y)};
    }
    SDL_FRect ScreenRectToTarget(const Bounds& screen) const {
        SDL_FPoint tl = ScreenToTarget({screen.min.x, screen.max.y});
        return {tl.x, tl.y, screen.max.x - screen.min.x, screen.max.y - screen.min.y};
    }

    // Drawing; colours multiply the texture. angle is clockwise in degrees (SDL's sense).
    void Image(const Texture& texture, const SDL_Rect& src, const SDL_FRect& dst, Color tint, double angle = 0,
               const SDL_FPoint* centre = nullptr, SDL_RendererFlip flip = SDL_FLIP_NONE);
    void FillRect(const SDL_FRect& rect, Color color);
    // A line of the given width in target pixels (thin lines at width < 1.5).
    void Line(SDL_FPoint a, SDL_FPoint b, float width, Color color);

    int drawCalls = 0;

private:
    int width_, height_;
    Bounds view_{{0, 0}, {1, 1}};
    float ppuX_ = 1, ppuY_ = 1;
    SDL_Rect viewport_{0, 0, 0, 0};
};

inline Uint8 ToByte(float v) { return static_cast<Uint8>(math::Clamp01(v) * 255.f + 0.5f); }

}  // namespace ch
