#pragma once
// Keeps this object at a fixed offset from another (by default the main camera), per axis. It
// moves after the camera, so it holds its place in the view of the frame being drawn.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class FollowObject final : public Behaviour {
public:
    Ref<SceneObject> target;
    Vec2 offset{0, 0};
    bool followX = true;
    bool followY = true;

    void OnStart() override;
    void OnLateUpdate() override;
    LateOrder LateUpdateOrder() const override { return LateOrder::AfterCamera; }
};

}  // namespace ch
