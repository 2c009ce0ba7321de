#pragma once
// Moves its object along waypoints (a saw, a floating hazard): the same travel as a moving
// platform, without passengers.
#include <vector>

#include "motion/WaypointPath.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class SimplePathedMoving final : public Behaviour {
public:
    std::vector<Vec3> localWaypoints;  // relative to the object's position before the first frame
    Ref<SceneObject> path;             // or a map polyline whose points are the waypoints
    float speed = 0;                   // units/s
    bool cyclic = false;               // loop; else back and forth
    float waitTime = 0;                // s at each waypoint
    float easeAmount = 0;              // 0 is linear

    void OnStart() override;
    void OnUpdate() override;

    float Ease(float x) const { return WaypointPath::Ease(x, easeAmount); }
    // The displacement of this frame (0 while waiting); advances along the path.
    Vec3 CalculatePlatformMovement();
    const std::vector<Vec3>& GlobalWaypoints() const { return waypoints_.globalWaypoints; }

private:
    bool NextPosition(Vec3& position);

    WaypointPath waypoints_;
};

}  // namespace ch
