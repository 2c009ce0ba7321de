#pragma once
// The throw of a character hurt by contact: away from what hurt it (dx = its x minus the other's)
// at 10 to 15 units/s, its vertical motion reversed at 5 to 15 units/s. A character at rest
// touched from the left gets (+10, -5).
#include <cmath>

#include "platform/core/Math.hpp"

namespace ch {

inline Vec2 KnockBack(float dx, Vec2 velocity) {
    return {math::Sign(dx) * math::Clamp(std::fabs(velocity.x), 10, 15),
            -math::Sign(velocity.y) * math::Clamp(std::fabs(velocity.y), 5, 15)};
}

}  // namespace ch
