#include "level/BackGroundController.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Camera.hpp"

namespace ch {

CH_REGISTER(BackGroundController) {
    t.Field("Background", &BackGroundController::Background);
    t.Field("Midground", &BackGroundController::Midground);
    t.Field("Forceground", &BackGroundController::Forceground);
    t.Field("speedBG", &BackGroundController::speedBG);
    t.Field("speedMG", &BackGroundController::speedMG);
    t.Field("speedFG", &BackGroundController::speedFG);
    t.Field("target", &BackGroundController::target);
    t.Field("coverView", &BackGroundController::coverView);
}

namespace {
// Beyond the view's edges, so that the view's rounding to whole pixels never shows an edge.
constexpr float kCoverMargin = 0.1f;

// Along one axis: how many repeats of the picture (period p) to add on each side of an area of
// length a, whose pivot sits at fraction pv of it, so that it reaches `before` units below the
// pivot and `after` units above.
float RepeatsToAdd(float a, float p, float pv, float before, float after) {
    if (p <= 0) return 0;
    float length = std::max(pv > 0 ? before / pv : 0.f, pv < 1 ? after / (1 - pv) : 0.f);
    return std::max(0.f, std::ceil((length - a) / (2 * p) - 1e-4f));
}

void Cover(SpriteRenderer& layer, Vec2 given, const Bounds& view) {
    if (layer.drawMode != SpriteDrawMode::Tiled) return;
    const Vec2 pos = layer.GetTransform().Position().xy();
    const Vec3 scale = layer.GetTransform().LossyScale();
    const Vec2 s{std::abs(scale.x), std::abs(scale.y)};
    if (s.x == 0 || s.y == 0) return;
    const Vec2 period = layer.sprite.SizeUnits(), pv = layer.sprite.Pivot();
    const float kx = RepeatsToAdd(given.x * s.x, period.x * s.x, pv.x, pos.x - view.min.x + kCoverMargin,
                                  view.max.x - pos.x + kCoverMargin);
    const float ky = RepeatsToAdd(given.y * s.y, period.y * s.y, pv.y, pos.y - view.min.y + kCoverMargin,
                                  view.max.y - pos.y + kCoverMargin);
    layer.size = {given.x + 2 * kx * period.x, given.y + 2 * ky * period.y};
}
}  // namespace

void BackGroundController::OnStart() {
    if (!target)
        if (Camera* cam = Camera::Main()) target = &cam->Owner();
    if (SceneObject* t = target.Get()) startPosX = t->transform.Position().x;
    const Ref<SpriteRenderer>* layers[] = {&Background, &Midground, &Forceground};
    for (int i = 0; i < 3; ++i)
        if (SpriteRenderer* r = layers[i]->Get()) givenSize[i] = r->size;
}

const Camera* BackGroundController::View() const {
    if (SceneObject* t = target.Get())
        if (const Camera* cam = t->Get<Camera>()) return cam;
    return Camera::Main();
}

void BackGroundController::OnLateUpdate() {
    SceneObject* t = target.Get();
    if (!t) return;
    const float d = t->transform.Position().x - startPosX;
    const Camera* cam = coverView ? View() : nullptr;
    const Ref<SpriteRenderer>* layers[] = {&Background, &Midground, &Forceground};
    const float speeds[] = {speedBG, speedMG, speedFG};
    for (int i = 0; i < 3; ++i) {
        SpriteRenderer* r = layers[i]->Get();
        if (!r) continue;
        r->textureOffset.x = std::fmod(d * speeds[i], 1.f);
        if (cam) Cover(*r, givenSize[i], cam->ViewBounds());
    }
}

}  // namespace ch
