/*
 * Drives an object along waypoints that are placed once at start. OnUpdate applies each new
 * position itself, while CalculatePlatformMovement returns the step as a displacement and leaves
 * the object where it is. Both advance the same path through NextPosition, so using both in one
 * frame would advance it twice.
 */
#include "level/SimplePathedMoving.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch {

CH_REGISTER(SimplePathedMoving) {
    t.Field("localWaypoints", &SimplePathedMoving::localWaypoints);
    t.Field("path", &SimplePathedMoving::path);
    t.Field("speed", &SimplePathedMoving::speed);
    t.Field("cyclic", &SimplePathedMoving::cyclic);
    t.Field("waitTime", &SimplePathedMoving::waitTime);
    t.Field("easeAmount", &SimplePathedMoving::easeAmount);
}

void SimplePathedMoving::OnStart() {
    std::string error;
    if (!waypoints_.Place(localWaypoints, GetTransform().Position(), path.Get(), &error))
        Log::Error("'{}': {}; it stands still", Owner().name, error);
}

void SimplePathedMoving::OnUpdate() {
    Vec3 position;
    // Set rather than added, so that a leg ends exactly on its waypoint.
    if (NextPosition(position)) GetTransform().SetPosition(position);
}

Vec3 SimplePathedMoving::CalculatePlatformMovement() {
    Vec3 position;
    // Without this return, a frame with no new position could yield a false displacement.
    if (!NextPosition(position)) return {0, 0, 0};
    return position - GetTransform().Position();
}

bool SimplePathedMoving::NextPosition(Vec3& position) {
    return waypoints_.Advance({speed, cyclic, waitTime, easeAmount}, Time::GameTime(), Time::DeltaTime(), position);
}

}  // namespace ch
