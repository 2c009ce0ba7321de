#pragma once
// Parallax: scrolls up to three background layers' textures as the camera moves sideways.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace ch {

class BackGroundController final : public Behaviour {
public:
    Ref<SpriteRenderer> Background;
    Ref<SpriteRenderer> Midground;
    Ref<SpriteRenderer> Forceground;
    // Texture widths scrolled per world unit of camera movement.
    float speedBG = 0;
    float speedMG = 0;
    float speedFG = 0;
    Ref<SceneObject> target;

    void OnStart() override;
    void OnUpdate() override;

private:
    float startPosX = 0;
};

}  // namespace ch
