/*
 * Registers the shape's two fields by name and converts its stored points to world space through
 * the object's current transform.
 */
#include "platform/scene/MapShape.hpp"

#include "platform/core/TypeRegistry.hpp"

namespace ch {

CH_REGISTER(MapShape) {
    t.Field("points", &MapShape::points);
    t.Field("closed", &MapShape::closed);
}

std::vector<Vec3> MapShape::WorldPoints() const {
    std::vector<Vec3> out;
    out.reserve(points.size());
    for (Vec2 p : points) out.push_back(GetTransform().TransformPoint(p));
    return out;
}

}  // namespace ch
