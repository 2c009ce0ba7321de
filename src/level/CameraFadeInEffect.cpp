/*
 * Blends a full-screen tint from the chosen colour to clear over the given time and then destroys
 * its object. OnStart and OnUpdate compute colorLerp, and Paint copies it with the texture to the
 * overlay.
 */
#include "level/CameraFadeInEffect.hpp"

#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {

CH_REGISTER(CameraFadeInEffect) {
    t.Field("whiteTexture", &CameraFadeInEffect::whiteTexture);
    t.Field("color", &CameraFadeInEffect::color);
    t.Field("time", &CameraFadeInEffect::time);
}

void CameraFadeInEffect::OnStart() {
    currentTime = 0;
    colorLerp = color;
    // The overlay is what the screen pass draws: our texture over the whole view, tinted.
    overlay_ = Get<ScreenOverlay>();
    if (!overlay_) overlay_ = &Owner().AddBehaviour<ScreenOverlay>();
    Paint();
}

void CameraFadeInEffect::OnUpdate() {
    currentTime += Time::DeltaTime();
    // A time of zero or less skips the division and counts as fully faded.
    const float t = time > 0 ? math::Clamp01(currentTime / time) : 1.f;
    colorLerp = Color::Lerp(color, Color::Clear(), t);
    Paint();
    if (currentTime > time) GetWorld().Destroy(Owner());
}

// Without this, switching the object off halfway through would leave the last tint in the overlay.
void CameraFadeInEffect::OnDisable() {
    if (ScreenOverlay* o = overlay_.Get()) o->color = Color::Clear();
}

void CameraFadeInEffect::Paint() {
    if (ScreenOverlay* o = overlay_.Get()) {
        o->texture = whiteTexture;
        o->color = colorLerp;
    }
}

}  // namespace ch
