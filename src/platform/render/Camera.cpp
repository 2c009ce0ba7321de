/*
 * Finds the camera to draw with and converts between world units and game-view pixels. Both
 * conversions scale by HalfWidth and HalfHeight, so they depend on the current Screen size as well
 * as on the camera's position.
 */
#include "platform/render/Camera.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Screen.hpp"

namespace ch {

CH_REGISTER(Camera) {
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("aspect", &Camera::aspect);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Op("ResetAspect", &Camera::ResetAspect);
}

// Disabled cameras are skipped even when tagged. The first enabled one is remembered as the
// fallback while the search for the tag goes on.
Camera* Camera::Main() {
    if (!World::HasCurrent()) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : World::Current().FindAll<Camera>()) {
        if (!c->Enabled()) continue;
        if (c->Owner().tag == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

// Negative values follow the screen too, as zero does.
float Camera::Aspect() const { return aspect > 0 ? aspect : Screen::Aspect(); }

Vec2 Camera::Centre() const { return GetTransform().Position().xy(); }

Bounds Camera::ViewBounds() const { return Bounds::FromCenter(Centre(), {2 * HalfWidth(), 2 * HalfHeight()}); }

int Camera::PixelWidth() const { return Screen::Width(); }
int Camera::PixelHeight() const { return Screen::Height(); }

// With the default size on a 1280 x 720 screen HalfWidth is 10, so a point 5 units right of the
// camera lands at 5 / 10 * 640 + 640 = 960.
Vec3 Camera::WorldToScreen(Vec3 world) const {
    Vec3 c = GetTransform().Position();
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    return {(world.x - c.x) / HalfWidth() * w * 0.5f + w * 0.5f, (world.y - c.y) / HalfHeight() * h * 0.5f + h * 0.5f,
            world.z - c.z};
}

Vec3 Camera::ScreenToWorld(Vec3 screen) const {
    Vec3 c = GetTransform().Position();
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    return {c.x + (screen.x - w * 0.5f) / (w * 0.5f) * HalfWidth(),
            c.y + (screen.y - h * 0.5f) / (h * 0.5f) * HalfHeight(), c.z + screen.z};
}

}  // namespace ch
