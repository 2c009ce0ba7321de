#pragma once
// Keeps this object at a fixed offset from another (by default the main camera), per axis.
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
    void OnUpdate() override;
};

}  // namespace ch
