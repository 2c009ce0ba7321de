#include "motion/PlatformController.hpp"

#include <algorithm>
#include <cmath>

#include "motion/Controller2D.hpp"
#include "motion/Player.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Physics2D.hpp"

namespace ch {

CH_REGISTER(PlatformController) {
    t.Base<RaycastController>();
    t.Field("passengerMask", &PlatformController::passengerMask);
    t.Field("localWaypoints", &PlatformController::localWaypoints);
    t.Field("path", &PlatformController::path);
    t.Field("speed", &PlatformController::speed);
    t.Field("cyclic", &PlatformController::cyclic);
    t.Field("waitTime", &PlatformController::waitTime);
    t.Field("easeAmount", &PlatformController::easeAmount);
}

namespace {
// How deep the platform may end up in a passenger it could not push away before it is crushed:
// well under the skin, so that a passenger left this close is still found next frame.
constexpr float kCrushDepth = RaycastController::skinWidth * 0.5f;

float Overlap(float aMin, float aMax, float bMin, float bMax) { return std::min(aMax, bMax) - std::max(aMin, bMin); }
}  // namespace

void PlatformController::OnStart() {
    RaycastController::OnStart();
    std::string error;
    if (!waypoints_.Place(localWaypoints, GetTransform().Position(), path.Get(), &error))
        Log::Error("'{}': {}; it stands still", Owner().name, error);
}

void PlatformController::OnUpdate() {
    UpdateRaycastOrigins();
    const Vec3 velocity = CalculatePlatformMovement();
    CalculatePassengerMovement(velocity);
    MovePassengers(true, velocity);
    if (velocity.x != 0 || velocity.y != 0) {
        // Set rather than added, so that a leg ends exactly on its waypoint.
        GetTransform().SetPosition(target_);
    }
    MovePassengers(false, velocity);
}

Vec3 PlatformController::CalculatePlatformMovement() {
    const Vec3 position = GetTransform().Position();
    target_ = position;
    if (!waypoints_.Advance({speed, cyclic, waitTime, easeAmount}, Time::GameTime(), Time::DeltaTime(), target_))
        return {0, 0, 0};
    return target_ - position;
}

template <class Add>
void PlatformController::FindPassengers(Vec2 from, Vec2 to, Vec2 direction, float length, Add add) {
    const Vec2 far = from + direction * length, farTo = to + direction * length;
    const Bounds strip{{std::min({from.x, to.x, far.x, farTo.x}), std::min({from.y, to.y, far.y, farTo.y})},
                       {std::max({from.x, to.x, far.x, farTo.x}), std::max({from.y, to.y, far.y, farTo.y})}};
    // One look along the whole side instead of a row of rays: a passenger narrower than the gap
    // between two rays would be missed and the platform would move into it.
    Physics2D::OverlapBoxAll(strip, passengerMask, overlaps_);
    for (Collider* c : overlaps_) {
        if (&c->Owner() == &Owner()) continue;
        // A character is found by the box its controller moves, not by its triggers (a contact
        // box wider than the body would give a wrong distance); one without a controller is not
        // a passenger.
        Controller2D* controller = PassengerController(c->Owner());
        if (!controller || controller->boxcollider.Get() != c) continue;
        const Bounds b = c->GetBounds();
        // The distance a ray from the side would have hit it at; 0 or less: the side starts inside
        // it, which a ray ignores too.
        const float distance = direction.x > 0   ? b.min.x - from.x
                               : direction.x < 0 ? from.x - b.max.x
                               : direction.y > 0 ? b.min.y - from.y
                                                 : from.y - b.max.y;
        if (distance <= 0 || distance > length) continue;
        const Handle h = c->Owner().GetHandle();
        if (std::find(movedPassengers_.begin(), movedPassengers_.end(), h) != movedPassengers_.end()) continue;
        movedPassengers_.push_back(h);
        add(c->Owner(), distance);
    }
}

void PlatformController::CalculatePassengerMovement(Vec3 velocity) {
    movedPassengers_.clear();
    passengerMovement.clear();
    const float directionX = math::Sign(velocity.x);
    const float directionY = math::Sign(velocity.y);
    const RaycastOrigins& o = raycastOrigins;

    // Moving vertically: a rising platform lifts (and carries sideways) what stands on it, a
    // sinking one pushes down what is beneath it.
    if (velocity.y != 0) {
        const float rayLength = std::fabs(velocity.y) + skinWidth;
        const Vec2 from = directionY == -1 ? o.bottomLeft : o.topLeft;
        const Vec2 to = directionY == -1 ? o.bottomRight : o.topRight;
        FindPassengers(from, to, {0, directionY}, rayLength, [&](SceneObject& p, float distance) {
            const float pushX = directionY == 1 ? velocity.x : 0;
            const float pushY = velocity.y - (distance - skinWidth) * directionY;
            passengerMovement.emplace_back(&p, Vec3{pushX, pushY, 0}, directionY == 1, true);
        });
    }

    // Moving horizontally: what is in front is pushed, a little down to keep it on its floor.
    if (velocity.x != 0) {
        const float rayLength = std::fabs(velocity.x) + skinWidth;
        const Vec2 from = directionX == -1 ? o.bottomLeft : o.bottomRight;
        const Vec2 to = directionX == -1 ? o.topLeft : o.topRight;
        FindPassengers(from, to, {directionX, 0}, rayLength, [&](SceneObject& p, float distance) {
            const float pushX = velocity.x - (distance - skinWidth) * directionX;
            passengerMovement.emplace_back(&p, Vec3{pushX, -skinWidth, 0}, false, true);
        });
    }

    // Riders of a platform that sinks or moves sideways go after it, onto where it now is.
    if (directionY == -1 || (velocity.y == 0 && velocity.x != 0)) {
        FindPassengers(o.topLeft, o.topRight, {0, 1}, skinWidth * 2, [&](SceneObject& p, float) {
            passengerMovement.emplace_back(&p, Vec3{velocity.x, velocity.y, 0}, true, false);
        });
    }
}

void PlatformController::MovePassengers(bool beforeMovePlatform, Vec3 velocity) {
    for (const PassengerMovement& passenger : passengerMovement) {
        if (passenger.moveBeforePlatform != beforeMovePlatform) continue;
        SceneObject* o = passenger.transform.Get();
        if (!o) continue;
        Controller2D* c = PassengerController(*o);
        if (!c) continue;
        c->Move(passenger.velocity, passenger.standingOnPlatform);
        if (beforeMovePlatform) CheckCrushed(*c, velocity);
    }
}

// A pushed passenger that the level stopped short: the platform is about to move into it.
void PlatformController::CheckCrushed(Controller2D& passenger, Vec3 velocity) {
    // A one-way platform is meant to be passed through.
    if (Owner().tag == "Through") return;
    const CollisionInfo& hit = passenger.collisions;
    const bool blocked = (velocity.y > 0 && hit.above) || (velocity.y < 0 && hit.below) ||
                         (velocity.x > 0 && hit.right) || (velocity.x < 0 && hit.left);
    BoxCollider* own = boxcollider.Get();
    BoxCollider* theirs = passenger.boxcollider.Get();
    if (!blocked || !own || !theirs) return;
    Bounds next = own->GetBounds();
    next.min += velocity.xy();
    next.max += velocity.xy();
    const Bounds b = theirs->GetBounds();
    if (Overlap(next.min.x, next.max.x, b.min.x, b.max.x) <= kCrushDepth ||
        Overlap(next.min.y, next.max.y, b.min.y, b.max.y) <= kCrushDepth)
        return;
    Player* player = passenger.Get<Player>();
    if (!player || !player->isPlaying() || !player->LevelInPlay()) return;  // others are passed through
    player->Die();
}

Controller2D* PlatformController::PassengerController(SceneObject& passenger) {
    const Handle h = passenger.GetHandle();
    for (const CachedController& entry : passengerDictionary)
        if (entry.transform == h) return entry.controller.Get();
    // Looked up once; a collider on the passenger layers without a controller is skipped.
    Controller2D* c = passenger.Get<Controller2D>();
    passengerDictionary.push_back({h, c});
    return c;
}

}  // namespace ch
