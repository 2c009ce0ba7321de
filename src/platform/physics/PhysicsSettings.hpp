#pragma once
// World-wide physics settings from data (a scene or the level rig carries one): applied to its
// World when created and again whenever it is enabled.
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Layers.hpp"
#include "platform/core/Math.hpp"

namespace ch {

class PhysicsSettings final : public Behaviour {
public:
    Vec2 gravity{0, -9.81f};
    bool queriesHitTriggers = true;
    LayerMask isolatedLayers;  // layers that neither touch nor trigger anything (queries still see them)
    // Pairs of layers whose colliders neither touch nor trigger each other (queries still see
    // them): each entry names two layers (or one, for the layer with itself), as ["Enemies",
    // "Ground"]; a pair nobody listens to costs the trigger pass nothing then.
    std::vector<LayerMask> ignoredLayerPairs;

    void OnEnable() override;
    void Apply();
};

}  // namespace ch
