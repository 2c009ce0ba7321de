#include "level/BackGroundController.hpp"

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
}

void BackGroundController::OnStart() {
    if (!target)
        if (Camera* cam = Camera::Main()) target = &cam->Owner();
    if (SceneObject* t = target.Get()) startPosX = t->transform.Position().x;
}

void BackGroundController::OnUpdate() {
    SceneObject* t = target.Get();
    if (!t) return;
    const float d = t->transform.Position().x - startPosX;
    auto scroll = [d](const Ref<SpriteRenderer>& layer, float speed) {
        if (SpriteRenderer* r = layer.Get()) r->textureOffset.x = std::fmod(d * speed, 1.f);
    };
    scroll(Background, speedBG);
    scroll(Midground, speedMG);
    scroll(Forceground, speedFG);
}

}  // namespace ch
