#pragma once
// A moving platform: travels its waypoints (WaypointPath) and carries or pushes the characters it
// touches, moving each through the character's own Controller2D so that it still collides with the
// level. Pushed characters move before the platform, riders of a platform that sinks or moves
// sideways after it. A character squeezed between the platform and the level is crushed (the
// player dies) instead of being passed through.
#include <vector>

#include "motion/PassengerMovement.hpp"
#include "motion/RaycastController.hpp"
#include "motion/WaypointPath.hpp"

namespace ch {

class Controller2D;

class PlatformController final : public RaycastController {
public:
    LayerMask passengerMask;           // layers whose characters ride and are pushed
    std::vector<Vec3> localWaypoints;  // relative to the platform's starting position
    Ref<SceneObject> path;             // or a map polyline whose points are the waypoints
    float speed = 0;                   // units/s
    bool cyclic = false;               // loop; else back and forth
    float waitTime = 0;                // s at each waypoint
    float easeAmount = 0;              // 0 is linear

    void OnStart() override;
    void OnUpdate() override;

    float Ease(float x) const { return WaypointPath::Ease(x, easeAmount); }
    // The platform's displacement for this frame (0 while waiting); advances along the path.
    Vec3 CalculatePlatformMovement();
    const std::vector<Vec3>& GlobalWaypoints() const { return waypoints_.globalWaypoints; }
    const std::vector<PassengerMovement>& Passengers() const { return passengerMovement; }

private:
    void CalculatePassengerMovement(Vec3 velocity);
    // Passengers whose near face lies within `length` of the segment from `from` to `to` (the
    // origins rays would start from), along `direction`; adds the new ones through `add`.
    template <class Add>
    void FindPassengers(Vec2 from, Vec2 to, Vec2 direction, float length, Add add);
    void MovePassengers(bool beforeMovePlatform, Vec3 velocity);
    void CheckCrushed(Controller2D& passenger, Vec3 velocity);
    Controller2D* PassengerController(SceneObject& passenger);

    WaypointPath waypoints_;
    Vec3 target_;                                      // where this frame's movement ends
    std::vector<PassengerMovement> passengerMovement;  // this frame's; storage kept between frames
    std::vector<Handle> movedPassengers_;              // the passengers taken this frame
    struct CachedController {
        Handle transform;
        Ref<Controller2D> controller;  // empty: the passenger has none
    };
    std::vector<CachedController> passengerDictionary;  // never shrinks
    std::vector<Collider*> overlaps_;
};

}  // namespace ch
