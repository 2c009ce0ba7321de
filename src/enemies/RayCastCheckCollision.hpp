#pragma once
// A probe: rays left and right from just above its point tell walls, two rays down from either
// side of it tell ground below. Other behaviours read State; nothing else happens.
#include <nlohmann/json_fwd.hpp>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Layers.hpp"
#include "platform/core/Object.hpp"

namespace ch {

struct Collison {
    bool isCollidingLeft = false;
    bool isCollidingRight = false;
    bool isCollidingBottomLeft = false;
    bool isCollidingBottomRight = false;
};

class RayCastCheckCollision final : public Behaviour {
public:
    Ref<SceneObject> RaycastPoint;  // the probe's own object when unset
    LayerMask CollisionMask;
    float rayLengthLeft = 1;
    float rayLengthRight = 1;
    float rayLengthBottom = 2;
    float rayBottomRange = 0.6f;  // the two bottom rays stand this far apart

    const Collison& State() const { return state_; }
    void SetState(const Collison& state) { state_ = state; }

    void OnStart() override;
    void OnUpdate() override;
    void OnDrawGizmos() override;
    void ReportObject(nlohmann::json& entry) const override;

    void CheckCollision();

private:
    Vec2 Point() const;

    Collison state_;
};

}  // namespace ch
