/*
 * Draws a frame in two stages and offers an in-memory target for it. DrawFrame fits the view into
 * the output, draws the sorted drawables and debug lines into a logical-size texture, scales that
 * up between black bars, then runs the registered screen passes straight onto the output. Screen
 * holds the view size for the length of a frame, since cameras and passes read it.
 * OffscreenRenderer runs the same path on a software renderer, and must be opened before drawing
 * and drawn before its pixels mean anything.
 */
#include "platform/render/Renderer.hpp"

#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/core/World.hpp"
#include "platform/physics/Physics2D.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/DebugDraw.hpp"
#include "platform/render/Drawable.hpp"
#include "platform/render/FrameRenderer.hpp"
#include "platform/render/Painter.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/SortingLayers.hpp"

namespace ch {
namespace {
struct PassEntry {
    int order;
    ScreenPass pass;
};
// Never freed: passes are registered from static initialisers of other libraries.
std::vector<PassEntry>& Passes() {
    static auto* passes = new std::vector<PassEntry>;
    return *passes;
}

void DrawWorld(World& world, Painter& p) {
    Camera* cam = Camera::Main();
    Color bg = cam ? cam->backgroundColor : Color{0.09f, 0.10f, 0.16f, 1.f};
    SDL_SetRenderDrawBlendMode(p.sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(p.sdl, ToByte(bg.r), ToByte(bg.g), ToByte(bg.b), 255);
    SDL_RenderClear(p.sdl);

    float halfH = cam ? cam->HalfHeight() : 5.625f;
    float halfW = cam ? cam->HalfWidth() : halfH * Screen::Aspect();
    // Without a camera the view shows the world from its origin at the lower-left corner.
    Vec2 centre = cam ? cam->Centre() : Vec2{halfW, halfH};
    // The view moves in whole logical pixels, so sprites and tiles shift together.
    if (halfH > 0 && halfW > 0) {
        // At 32 pixels per unit a centre x of 1.01 is 32.32 pixels, rounded to 32, which gives
        // 1.0. The check above keeps a zero-sized view from dividing by zero.
        float ppuX = p.Width() / (2 * halfW), ppuY = p.Height() / (2 * halfH);
        centre = {std::round(centre.x * ppuX) / ppuX, std::round(centre.y * ppuY) / ppuY};
    }
    p.SetView(centre, halfW, halfH);

    struct Item {
        int layer, order;
        size_t index;
        Drawable* d;
    };
    // Kept between frames to reuse its memory; the pointers in it are only valid for the current
    // call, hence the clear.
    static thread_local std::vector<Item> items;
    items.clear();
    auto all = world.FindAll<Drawable>();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i]->Enabled())
            items.push_back({SortingLayers::IndexOf(all[i]->sortingLayer), all[i]->orderInLayer, i, all[i]});
    // std::sort isn't stable, so the index settles ties. Without it, overlapping drawables of
    // equal layer and order could swap places between frames.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.index < b.index;
    });
    for (auto& it : items) it.d->Draw(p);

    DebugDraw& debug = DebugDraw::Of(world);
    if (debug.Flags()) {
        // Width 1 is below Painter's 1.5 limit, so debug lines take its thin-line path whatever
        // the zoom.
        auto line = [&p](Vec2 a, Vec2 b, Color c) { p.Line(p.WorldToTarget(a), p.WorldToTarget(b), 1.f, c); };
        if (debug.Shows(DebugDraw::kColliders)) {
            static thread_local std::vector<Physics2D::DebugLine> outlines;
            outlines.clear();
            // Built from the rounded centre, so it matches the view the drawables were drawn with.
            const Bounds view{centre - Vec2{halfW, halfH}, centre + Vec2{halfW, halfH}};
            Physics2D::ColliderOutlines(outlines, &view);
            for (auto& l : outlines) line(l.a, l.b, l.color);
        }
        for (auto& l : debug.Lines()) line(l.a, l.b, l.color);
    }
}
}  // namespace

// Sorting on insertion spares DrawFrame the work. The stable sort keeps passes of equal order in
// the order they were added.
void AddScreenPass(int order, ScreenPass pass) {
    auto& passes = Passes();
    passes.push_back({order, std::move(pass)});
    std::stable_sort(passes.begin(), passes.end(),
                     [](const PassEntry& a, const PassEntry& b) { return a.order < b.order; });
}

FrameLayout LayoutFor(int outW, int outH) {
    FrameLayout l;
    // Integer division rounds down: 1920 x 1200 gives min(3, 3) = 3, so the view is 1920 x 1080
    // with 60 pixel bars above and below.
    int scale = std::min(outW / kLogicalWidth, outH / kLogicalHeight);
    if (scale >= 1) {
        int w = kLogicalWidth * scale, h = kLogicalHeight * scale;
        l.viewport = {(outW - w) / 2, (outH - h) / 2, w, h};
        l.worldWidth = kLogicalWidth;
        l.worldHeight = kLogicalHeight;
        return l;
    }
    // 500 x 400 gives a scale of 0, so the width is filled and the height becomes 500 * 360 / 640
    // = 281. If that is too tall, as for 1000 x 200, the height is filled instead and the width
    // becomes 355.
    int w = outW, h = outW * kLogicalHeight / kLogicalWidth;
    if (h > outH) {
        h = outH;
        w = outH * kLogicalWidth / kLogicalHeight;
    }
    // A very small output could round a side down to 0, and SDL can't make a texture of that size.
    w = std::max(w, 1);
    h = std::max(h, 1);
    l.viewport = {(outW - w) / 2, (outH - h) / 2, w, h};
    l.worldWidth = w;
    l.worldHeight = h;
    return l;
}

int DrawFrame(World& world, SDL_Renderer* r, int outW, int outH, FrameTargets& targets) {
    FrameLayout layout = LayoutFor(outW, outH);
    int prevW = Screen::Width(), prevH = Screen::Height();
    // Camera::Aspect and the screen passes read Screen, so it must hold this output's size before
    // anything is drawn. The previous size is put back at the end, so an offscreen picture doesn't
    // disturb the window's view.
    Screen::SetSize(layout.viewport.w, layout.viewport.h);

    // The texture is kept across frames and remade when the logical size changes or the last
    // attempt to create it failed.
    if (!targets.world || targets.width != layout.worldWidth || targets.height != layout.worldHeight) {
        ReleaseTargets(targets);
        targets.world = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, layout.worldWidth,
                                          layout.worldHeight);
        targets.width = layout.worldWidth;
        targets.height = layout.worldHeight;
        if (targets.world) {
            SDL_SetTextureScaleMode(targets.world, SDL_ScaleModeNearest);
            SDL_SetTextureBlendMode(targets.world, SDL_BLENDMODE_NONE);
        }
    }

    int calls = 0;
    Painter wp(r, layout.worldWidth, layout.worldHeight);
    // If the texture couldn't be made, the world is left out but the screen passes still run over
    // black.
    if (targets.world) {
        SDL_SetRenderTarget(r, targets.world);
        DrawWorld(world, wp);
        SDL_SetRenderTarget(r, nullptr);
    }
    // Black fills the whole output first, which leaves the bars around the viewport.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    if (targets.world) SDL_RenderCopy(r, targets.world, nullptr, &layout.viewport);
    calls += wp.drawCalls + 1;

    Painter sp(r, outW, outH);
    sp.SetViewport(layout.viewport);
    // Keeps the passes from drawing onto the bars; it is lifted afterwards because the clip is
    // renderer state that would last into later drawing.
    SDL_RenderSetClipRect(r, &layout.viewport);
    for (auto& e : Passes()) e.pass(world, sp);
    SDL_RenderSetClipRect(r, nullptr);
    calls += sp.drawCalls;

    Screen::SetSize(prevW, prevH);
    return calls;
}

bool WritePng(SDL_Surface* surface, const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path final = path;
    // Staying in the target's directory keeps the rename on one filesystem, and the process id
    // keeps two processes writing the same path from sharing a temporary file.
    const fs::path part =
        final.parent_path() / ("." + final.filename().string() + "." + std::to_string(getpid()) + ".part");
    if (IMG_SavePNG(surface, part.c_str()) != 0) {
        error = "cannot write '" + path + "': " + IMG_GetError();
        std::error_code ignored;
        fs::remove(part, ignored);
        return false;
    }
    std::error_code ec;
    fs::rename(part, final, ec);
    if (ec) {
        error = "cannot write '" + path + "': " + ec.message();
        fs::remove(part, ec);
        return false;
    }
    return true;
}

void ReleaseTargets(FrameTargets& targets) {
    if (targets.world) SDL_DestroyTexture(targets.world);
    // Zeroing the sizes and the pointer makes the next DrawFrame create a new texture.
    targets = {};
}

struct OffscreenRenderer::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    FrameTargets targets;
    int drawCalls = 0;
    // Order matters: the target texture goes before its renderer, textures forget their copies
    // before SDL frees them, and the surface goes last because the software renderer draws into
    // it.
    ~Impl() {
        if (renderer) {
            ReleaseTargets(targets);
            UnregisterRenderer(renderer);
            SDL_DestroyRenderer(renderer);
        }
        if (surface) SDL_FreeSurface(surface);
    }
};

OffscreenRenderer::OffscreenRenderer() = default;
OffscreenRenderer::~OffscreenRenderer() = default;

// Any earlier picture is dropped first, so a failed Open leaves the object closed. Until impl_ is
// set the local Impl owns the surface, and an early return frees it.
bool OffscreenRenderer::Open(int width, int height, std::string& error) {
    impl_.reset();
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        error = "picture size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range";
        return false;
    }
    auto impl = std::make_unique<Impl>();
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!impl->surface) {
        error = std::string("cannot make an offscreen picture: ") + SDL_GetError();
        return false;
    }
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    if (!impl->renderer) {
        error = std::string("cannot make the software renderer: ") + SDL_GetError();
        return false;
    }
    RegisterRenderer(impl->renderer);
    impl_ = std::move(impl);
    return true;
}

void OffscreenRenderer::Draw(World& world) {
    if (!impl_) return;
    impl_->drawCalls = DrawFrame(world, impl_->renderer, impl_->surface->w, impl_->surface->h, impl_->targets);
    // SDL may batch draw commands; flushing makes sure they have reached the surface before
    // PixelAt or SavePng reads it.
    SDL_RenderFlush(impl_->renderer);
}

bool OffscreenRenderer::SavePng(const std::string& path, std::string& error) const {
    if (!impl_) {
        error = "nothing drawn";
        return false;
    }
    return WritePng(impl_->surface, path, error);
}

// Returns 0 when closed or out of bounds, which can't be told from a fully transparent black
// pixel. The pitch is in bytes, so the row is found before the cast to 32-bit pixels.
uint32_t OffscreenRenderer::PixelAt(int x, int y) const {
    if (!impl_ || x < 0 || y < 0 || x >= impl_->surface->w || y >= impl_->surface->h) return 0;
    auto* row = static_cast<const Uint8*>(impl_->surface->pixels) + static_cast<size_t>(y) * impl_->surface->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x];
}

int OffscreenRenderer::Width() const { return impl_ ? impl_->surface->w : 0; }
int OffscreenRenderer::Height() const { return impl_ ? impl_->surface->h : 0; }
int OffscreenRenderer::LastDrawCalls() const { return impl_ ? impl_->drawCalls : 0; }

bool RenderToPng(World& world, int width, int height, const std::string& path, std::string& error) {
    OffscreenRenderer out;
    if (!out.Open(width, height, error)) return false;
    out.Draw(world);
    return out.SavePng(path, error);
}

}  // namespace ch
