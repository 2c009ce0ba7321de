/*
 * Passes a collider's queries and its enable, disable and destroy events to the PhysicsWorld found
 * from GetWorld() on each call, and registers the shapes' settable fields by name.
 */
#include "platform/physics/Collider.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/detail/ColliderImpl.hpp"

namespace ch {

// Both are defined here, where ColliderImpl.hpp is included: the header only forward-declares
// ColliderImpl, and unique_ptr needs the complete type to delete it.
Collider::Collider() = default;
Collider::~Collider() = default;

Bounds Collider::GetBounds() const { return PhysicsWorld::Of(GetWorld()).BoundsOf(*this); }
RigidBody* Collider::AttachedBody() const { return PhysicsWorld::Of(GetWorld()).AttachedBody(*this); }
bool Collider::OverlapPoint(Vec2 point) const { return PhysicsWorld::Of(GetWorld()).ColliderContains(*this, point); }

void Collider::OnEnable() { PhysicsWorld::Of(GetWorld()).EnableCollider(*this); }
void Collider::OnDisable() { PhysicsWorld::Of(GetWorld()).DisableCollider(*this); }
void Collider::OnDestroy() { PhysicsWorld::Of(GetWorld()).DestroyCollider(*this); }
void Collider::MarkDirty() { PhysicsWorld::Of(GetWorld()).MarkDirty(*this); }

// impl stays unregistered, being runtime state made on first enable.
CH_REGISTER(Collider) {
    t.Field("offset", &Collider::offset);
    t.Field("isTrigger", &Collider::isTrigger);
}

CH_REGISTER(BoxCollider) {
    t.Base<Collider>();
    t.Field("size", &BoxCollider::size);
}

CH_REGISTER(CircleCollider) {
    t.Base<Collider>();
    t.Field("radius", &CircleCollider::radius);
}

CH_REGISTER(PolygonCollider) {
    t.Base<Collider>();
    t.Field("points", &PolygonCollider::points);
}

CH_REGISTER(EdgeCollider) {
    t.Base<Collider>();
    t.Field("points", &EdgeCollider::points);
}

}  // namespace ch
