#pragma once
// Parallax: scrolls up to three background layers' textures as the camera moves sideways. It runs
// after the camera, so the layers match the view of the frame being drawn.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace ch {

class Camera;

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
    // Tiled layers grow by whole repeats of their picture around the size they were given until
    // they cover the camera's view, whatever the window's shape; the picture keeps its place.
    bool coverView = false;

    void OnStart() override;
    void OnLateUpdate() override;
    LateOrder LateUpdateOrder() const override { return LateOrder::AfterCamera; }

private:
    const Camera* View() const;

    float startPosX = 0;
    Vec2 givenSize[3]{};  // each layer's size before any growing
};

}  // namespace ch
