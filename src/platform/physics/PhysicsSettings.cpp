/*
 * Copies gravity, the trigger setting and the ignored layers into the PhysicsWorld of its own
 * World whenever it is enabled. Layer pairs are only ever added to the ignored ones, so those
 * ignored earlier stay so.
 */
#include "platform/physics/PhysicsSettings.hpp"

#include <bit>

#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace ch {

void PhysicsSettings::OnEnable() { Apply(); }

void PhysicsSettings::Apply() {
    auto& p = PhysicsWorld::Of(GetWorld());
    p.SetGravity(gravity);
    p.queriesHitTriggers = queriesHitTriggers;
    for (int a = 0; a < 32; ++a)
        if (isolatedLayers.Contains(a))
            for (int b = 0; b < 32; ++b) p.IgnoreLayers(a, b, true);
    for (const LayerMask& pair : ignoredLayerPairs) {
        // Layers 3 and 5 give just the pair (3, 5), neither with itself; layer 3 alone gives (3,
        // 3).
        const bool one = std::popcount(pair.bits) == 1;  // a layer with itself
        for (int a = 0; a < 32; ++a)
            for (int b = one ? a : a + 1; b < 32; ++b)
                if (pair.Contains(a) && pair.Contains(b)) p.IgnoreLayers(a, b, true);
    }
}

CH_REGISTER(PhysicsSettings) {
    t.Field("gravity", &PhysicsSettings::gravity);
    t.Field("queriesHitTriggers", &PhysicsSettings::queriesHitTriggers);
    t.Field("isolatedLayers", &PhysicsSettings::isolatedLayers);
    t.Field("ignoredLayerPairs", &PhysicsSettings::ignoredLayerPairs);
}

}  // namespace ch
