/*
 * Draws one segment as a painter line, after bringing its ends into world space and skipping it
 * when it lies outside the view.
 */
#include "platform/render/LineRenderer.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Painter.hpp"

namespace ch {

CH_REGISTER(LineRenderer) {
    t.Base<Drawable>();
    t.Field("startPoint", &LineRenderer::startPoint);
    t.Field("endPoint", &LineRenderer::endPoint);
    t.Field("width", &LineRenderer::width);
    t.Field("color", &LineRenderer::color);
    t.Field("useWorldSpace", &LineRenderer::useWorldSpace);
}

void LineRenderer::Draw(Painter& p) {
    Vec2 a = startPoint.xy(), b = endPoint.xy();
    if (!useWorldSpace) {
        a = GetTransform().TransformPoint(a);
        b = GetTransform().TransformPoint(b);
    }
    // The full width is more than the half that sticks out, so a visible edge isn't culled.
    float pad = width;
    Bounds box{{std::min(a.x, b.x) - pad, std::min(a.y, b.y) - pad},
               {std::max(a.x, b.x) + pad, std::max(a.y, b.y) + pad}};
    if (!box.Overlaps(p.ViewBounds())) return;
    // At 32 pixels per unit the default width gives 1.6 pixels, just enough for Painter's quad
    // path.
    p.Line(p.WorldToTarget(a), p.WorldToTarget(b), width * p.PixelsPerUnitY(), color);
}

}  // namespace ch
