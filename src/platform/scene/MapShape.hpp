#pragma once
// The points of a map's polyline or polygon object that is not level geometry (a path drawn in
// the editor), kept on the object the map made for it, in that object's own coordinates.
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"

namespace ch {

class MapShape final : public Behaviour {
public:
    std::vector<Vec2> points;  // relative to the object's position (and turned with it)
    bool closed = false;       // a polygon: the last point joins the first

    // The points where they are now, in world units.
    std::vector<Vec3> WorldPoints() const;
};

}  // namespace ch
