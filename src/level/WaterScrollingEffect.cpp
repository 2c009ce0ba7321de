/*
 * Computes the texture offset from the total game time, so no rounding error builds up from frame
 * to frame.
 */
#include "level/WaterScrollingEffect.hpp"

#include <cmath>

#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch {

CH_REGISTER(WaterScrollingEffect) { t.Field("speed", &WaterScrollingEffect::speed); }

void WaterScrollingEffect::OnStart() { water = Get<SpriteRenderer>(); }

// Speed 0.25 after 10 s gives 2.5, wrapped to 0.5.
void WaterScrollingEffect::OnUpdate() {
    if (SpriteRenderer* r = water.Get())
        r->textureOffset.x = static_cast<float>(std::fmod(static_cast<double>(speed) * Time::GameTime(), 1.0));
}

}  // namespace ch
