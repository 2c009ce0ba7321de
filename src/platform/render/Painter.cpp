/*
 * Turns images, rectangles and lines in target pixels into SDL calls, and manages the SDL copy
 * each texture keeps of its surface. Two process-wide sets, of live textures and live renderers,
 * let either side be destroyed first without a double free or a dangling pointer. A copy is made
 * when a texture is first drawn and belongs to one renderer at a time.
 */
#include "platform/render/Painter.hpp"

#include <set>
#include <vector>

namespace ch {
namespace {
// Never freed: textures held by other statics may be released after these would be gone.
std::set<Texture::Impl*>& LiveTextures() {
    static auto* live = new std::set<Texture::Impl*>;
    return *live;
}
std::set<SDL_Renderer*>& LiveRenderers() {
    static auto* live = new std::set<SDL_Renderer*>;
    return *live;
}
}  // namespace

Texture::Impl::~Impl() {
    LiveTextures().erase(this);
    // A copy whose renderer is no longer registered went away with it, so destroying it here would
    // free it twice.
    if (native && LiveRenderers().count(nativeFor)) SDL_DestroyTexture(native);
    if (surface) SDL_FreeSurface(surface);
}

void RegisterRenderer(SDL_Renderer* renderer) { LiveRenderers().insert(renderer); }

// Clearing the pointers also matters because a later renderer may be given the same address, and a
// stale copy would then look valid to NativeTexture.
void UnregisterRenderer(SDL_Renderer* renderer) {
    LiveRenderers().erase(renderer);
    for (auto* t : LiveTextures())
        if (t->nativeFor == renderer) {
            t->native = nullptr;  // freed by SDL with its renderer
            t->nativeFor = nullptr;
        }
}

// One copy is cached per texture. Drawing the same texture with two renderers in turn rebuilds it
// at each switch.
SDL_Texture* NativeTexture(const Texture& texture, SDL_Renderer* renderer) {
    auto& impl = texture.GetImpl();
    if (impl.native && impl.nativeFor == renderer) return impl.native;
    if (impl.native && LiveRenderers().count(impl.nativeFor)) SDL_DestroyTexture(impl.native);
    impl.native = nullptr;
    impl.nativeFor = nullptr;
    if (!impl.surface) return nullptr;
    impl.native = SDL_CreateTextureFromSurface(renderer, impl.surface);
    if (!impl.native) return nullptr;
    impl.nativeFor = renderer;
    SDL_SetTextureBlendMode(impl.native, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(impl.native, SDL_ScaleModeNearest);  // pixel art stays crisp
    return impl.native;
}

// The surface is consumed even when conversion fails, so the caller must not use or free it after
// this call.
std::shared_ptr<Texture> TextureFromSurface(SDL_Surface* surface, std::string name) {
    if (!surface) return nullptr;
    SDL_Surface* converted = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (!converted) return nullptr;
    }
    auto impl = std::make_unique<Texture::Impl>();
    impl->surface = converted;
    // Registered so that UnregisterRenderer can reach it; the destructor of Impl takes it out
    // again.
    LiveTextures().insert(impl.get());
    int w = converted->w, h = converted->h;
    return std::make_shared<Texture>(std::move(impl), w, h, std::move(name));
}

// A 640 pixel target with halfWidth 10 gives 640 / 20 = 32 pixels per unit. A half extent of zero
// or less falls back to 1 to avoid dividing by zero.
void Painter::SetView(Vec2 centre, float halfWidth, float halfHeight) {
    view_ = {{centre.x - halfWidth, centre.y - halfHeight}, {centre.x + halfWidth, centre.y + halfHeight}};
    ppuX_ = halfWidth > 0 ? width_ / (2 * halfWidth) : 1.f;
    ppuY_ = halfHeight > 0 ? height_ / (2 * halfHeight) : 1.f;
}

void Painter::Image(const Texture& texture, const SDL_Rect& src, const SDL_FRect& dst, Color tint, double angle,
                    const SDL_FPoint* centre, SDL_RendererFlip flip) {
    if (tint.a <= 0.f || dst.w == 0.f || dst.h == 0.f) return;
    SDL_Texture* t = NativeTexture(texture, sdl);
    if (!t) return;
    // The tint is state kept on the shared SDL texture, so it is set again for each draw;
    // otherwise the last user's tint would carry over.
    SDL_SetTextureColorMod(t, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
    SDL_SetTextureAlphaMod(t, ToByte(tint.a));
    if (angle == 0 && flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(sdl, t, &src, &dst);
    else
        SDL_RenderCopyExF(sdl, t, &src, &dst, angle, centre, flip);
    ++drawCalls;
}

void Painter::FillRect(const SDL_FRect& rect, Color color) {
    if (color.a <= 0.f) return;
    SDL_SetRenderDrawBlendMode(sdl, color.a < 1.f ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    SDL_RenderFillRectF(sdl, &rect);
    ++drawCalls;
}

void Painter::Line(SDL_FPoint a, SDL_FPoint b, float width, Color color) {
    if (color.a <= 0.f) return;
    if (width < 1.5f) {
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
        SDL_RenderDrawLineF(sdl, a.x, a.y, b.x, b.y);
        ++drawCalls;
        return;
    }
    float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    // A segment this short has no usable direction, and the division by len below would blow up.
    if (len < 1e-4f) return;
    // Half the width along the normal: from (0, 0) to (10, 0) at width 4 the offset is (0, 2), so
    // the quad spans y from -2 to 2.
    float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
    SDL_Color c{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    SDL_Vertex v[4] = {{{a.x + nx, a.y + ny}, c, {0, 0}},
                       {{b.x + nx, b.y + ny}, c, {0, 0}},
                       {{b.x - nx, b.y - ny}, c, {0, 0}},
                       {{a.x - nx, a.y - ny}, c, {0, 0}}};
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(sdl, nullptr, v, 4, idx, 6);
    ++drawCalls;
}

}  // namespace ch
