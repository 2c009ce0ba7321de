#pragma once
// Travel along a list of world waypoints at a speed with an easing curve, waiting at every
// waypoint reached, either in a loop or back and forth: the stepping shared by moving platforms
// and moving hazards. The owner keeps the tunable values and asks once per frame where to be.
#include <string>
#include <vector>

#include "platform/core/Math.hpp"

namespace ch {

class SceneObject;

class WaypointPath final {
public:
    struct Travel {
        float speed = 0;       // units/s along a leg
        bool cyclic = false;   // after the last waypoint go on to the first; else come back
        float waitTime = 0;    // s at every waypoint reached
        float easeAmount = 0;  // 0 is linear
    };

    std::vector<Vec3> globalWaypoints;  // reversed in place at each end of a back-and-forth path
    int fromWaypointIndex = 0;
    float percentBetweenWaypoints = 0;  // progress along the current leg, 0 to 1
    double nextMoveTime = 0;            // game time before which it waits

    // x^a / (x^a + (1 - x)^a) with a = easeAmount + 1.
    static float Ease(float x, float easeAmount);

    // The world waypoints: the points of a map's polyline when `path` carries them, else
    // `localWaypoints` from `origin`. Returns false (and leaves the path empty) when `path` is set
    // but holds no points; `error` then says why.
    bool Place(const std::vector<Vec3>& localWaypoints, Vec3 origin, const SceneObject* path, std::string* error);

    // Where to be at the end of this frame. False while waiting at a waypoint, and always with
    // fewer than two waypoints (nothing to travel).
    bool Advance(const Travel& travel, double now, float dt, Vec3& position);
};

}  // namespace ch
