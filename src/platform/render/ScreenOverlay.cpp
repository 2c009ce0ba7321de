/*
 * Registers a screen pass that covers the game view with the enabled overlays, lowest order first.
 * Registration happens during static initialisation, so no call from elsewhere is needed.
 */
#include "platform/render/ScreenOverlay.hpp"

#include <algorithm>

#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Painter.hpp"
#include "platform/render/Renderer.hpp"

namespace ch {

CH_REGISTER(ScreenOverlay) {
    t.Field("texture", &ScreenOverlay::texture);
    t.Field("color", &ScreenOverlay::color);
    t.Field("order", &ScreenOverlay::order);
}

namespace {
// After the canvas: a fade covers the interface too.
[[maybe_unused]] const bool registered = [] {
    AddScreenPass(1000, [](World& world, Painter& p) {
        auto overlays = world.FindAll<ScreenOverlay>();
        // Overlays of equal order keep the order FindAll returned them in.
        std::stable_sort(overlays.begin(), overlays.end(), [](auto* a, auto* b) { return a->order < b->order; });
        const SDL_Rect& vp = p.Viewport();
        SDL_FRect dst{static_cast<float>(vp.x), static_cast<float>(vp.y), static_cast<float>(vp.w),
                      static_cast<float>(vp.h)};
        for (auto* o : overlays) {
            if (!o->Enabled()) continue;
            // The whole texture is stretched to the viewport whatever its proportions. Painter
            // skips either kind of overlay when its alpha is zero, so a finished fade costs no
            // draw call.
            if (o->texture)
                p.Image(*o->texture.Get(), {0, 0, o->texture->Width(), o->texture->Height()}, dst, o->color);
            else
                p.FillRect(dst, o->color);
        }
    });
    return true;
}();
}  // namespace

}  // namespace ch
