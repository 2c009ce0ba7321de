#include "motion/WaypointPath.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.hpp"
#include "platform/scene/MapShape.hpp"

namespace ch {
namespace {
// Game time runs in sums of 1/60 s: a wait of whole frames must end on its frame.
constexpr double kTimeEps = 1e-6;
}  // namespace

float WaypointPath::Ease(float x, float easeAmount) {
    const float a = easeAmount + 1;
    if (a <= 0) return x;
    const float xa = std::pow(x, a);
    return xa / (xa + std::pow(1 - x, a));
}

bool WaypointPath::Place(const std::vector<Vec3>& localWaypoints, Vec3 origin, const SceneObject* path,
                         std::string* error) {
    globalWaypoints.clear();
    fromWaypointIndex = 0;
    percentBetweenWaypoints = 0;
    nextMoveTime = 0;
    if (!path) {
        for (Vec3 p : localWaypoints) globalWaypoints.push_back(p + origin);
        return true;
    }
    const MapShape* shape = path->Get<MapShape>();
    if (!shape || shape->points.empty()) {
        if (error) *error = "path '" + path->name + "' is not a polyline of the map";
        return false;
    }
    // The path is where it was drawn; the object keeps its own depth.
    for (Vec3 p : shape->WorldPoints()) globalWaypoints.push_back({p.x, p.y, origin.z});
    return true;
}

bool WaypointPath::Advance(const Travel& travel, double now, float dt, Vec3& position) {
    const int n = static_cast<int>(globalWaypoints.size());
    if (n < 2) return false;
    if (now + kTimeEps < nextMoveTime) return false;

    fromWaypointIndex %= n;
    const int to = (fromWaypointIndex + 1) % n;
    const Vec3 a = globalWaypoints[fromWaypointIndex];
    const Vec3 b = globalWaypoints[to];
    const float distance = Vec3::Distance(a, b);
    // Two waypoints at the same place: that leg is over at once.
    percentBetweenWaypoints =
        distance > 0 ? math::Clamp01(percentBetweenWaypoints + dt * travel.speed / distance) : 1.f;
    const float eased = math::Clamp01(Ease(percentBetweenWaypoints, travel.easeAmount));
    // The end of a leg is the waypoint itself, not a sum that rounds near it.
    position = eased >= 1 ? b : a + (b - a) * eased;

    if (percentBetweenWaypoints >= 1) {
        percentBetweenWaypoints = 0;
        ++fromWaypointIndex;
        if (!travel.cyclic && fromWaypointIndex >= n - 1) {
            fromWaypointIndex = 0;
            std::reverse(globalWaypoints.begin(), globalWaypoints.end());
        }
        nextMoveTime = now + travel.waitTime;
    }
    return true;
}

}  // namespace ch
