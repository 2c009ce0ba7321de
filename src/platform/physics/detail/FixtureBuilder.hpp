#pragma once
// Turns a collider into Box2D fixtures: reads its shape, builds the fixtures on the body that
// carries it (or a level part's static body), and computes world bounds. Reports shapes that
// cannot collide and leaves them out.
#include <box2d/box2d.h>

#include <string>

#include "platform/core/SceneObject.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/detail/ColliderImpl.hpp"

namespace ch {

class LevelPartCollider;

namespace physics {

inline constexpr float kMinSize = b2_linearSlop;  // smaller shapes break the solver

Pose PoseOf(const SceneObject& o);
// Equal within rounding, so that a body's own motion does not rebuild its riders' fixtures.
bool Near(const Pose& a, const Pose& b);
std::string Describe(const Collider& c);  // "BoxCollider on 'Level/Crate'"

// The collider's fields into i (offset, trigger, layer, size, radius, points).
void ReadShape(ColliderImpl& i);
bool ShapeChanged(const ColliderImpl& i);
Bounds ComputeBounds(const Collider& c, ShapeKind kind);
// Fixtures on i.body from what ReadShape read, placed by the object's transform.
void BuildFixtures(ColliderImpl& i);
// One static body holding the part's shapes; sets i.bounds.
void BuildLevel(b2World& b2, ColliderImpl& i, LevelPartCollider& part);

}  // namespace physics
}  // namespace ch
