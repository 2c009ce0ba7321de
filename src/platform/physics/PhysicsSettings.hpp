#pragma once
// World-wide physics settings from data (a scene or the level rig carries one): applied to its
// World when created and again whenever it is enabled.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Layers.hpp"
#include "platform/core/Math.hpp"

namespace ch {

class PhysicsSettings final : public Behaviour {
public:
    Vec2 gravity{0, -9.81f};
    bool queriesHitTriggers = true;
    LayerMask isolatedLayers;  // layers that neither touch nor trigger anything (queries still see them)

    void OnEnable() override;
    void Apply();
};

}  // namespace ch
