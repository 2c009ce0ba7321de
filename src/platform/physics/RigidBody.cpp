/*
 * Gives game code its handle on a Box2D body. Reads and writes go straight to the b2Body while
 * there is one; otherwise velocities rest in impl, positions fall back to the transform and forces
 * are dropped. Enabling, disabling, destroying and type changes are passed on to the object's
 * PhysicsWorld.
 */
#include "platform/physics/RigidBody.hpp"

#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/detail/BodyImpl.hpp"

namespace ch {
namespace {
// Null both before impl is made and while impl has no Box2D body, so callers need one test for the
// two cases.
b2Body* BodyOf(const RigidBody& rb) { return rb.impl ? rb.impl->body : nullptr; }
}  // namespace

// Defined here because the header only forward-declares BodyImpl, and unique_ptr needs the
// complete type to delete it.
RigidBody::RigidBody() = default;
RigidBody::~RigidBody() = default;

Vec2 RigidBody::Velocity() const {
    if (b2Body* b = BodyOf(*this)) return {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    return impl ? impl->velocity : Vec2{};
}

void RigidBody::SetVelocity(Vec2 v) {
    auto& b = PhysicsWorld::Of(GetWorld()).BodyOf(*this);
    if (b.body)
        b.body->SetLinearVelocity({v.x, v.y});
    else
        b.velocity = v;
}

// Box2D works in radians, the kept value is already in degrees: only the body's path converts, so
// 180 set is about 3.14 in Box2D and reads back as 180.
float RigidBody::AngularVelocity() const {
    if (b2Body* b = BodyOf(*this)) return b->GetAngularVelocity() * math::Rad2Deg;
    return impl ? impl->angularVelocity : 0.f;
}

void RigidBody::SetAngularVelocity(float degreesPerSecond) {
    auto& b = PhysicsWorld::Of(GetWorld()).BodyOf(*this);
    if (b.body)
        b.body->SetAngularVelocity(degreesPerSecond * math::Deg2Rad);
    else
        b.angularVelocity = degreesPerSecond;
}

// The true wakes a sleeping body, which would otherwise ignore the force.
void RigidBody::AddForce(Vec2 force, ForceMode mode) {
    b2Body* b = BodyOf(*this);
    if (!b) return;
    if (mode == ForceMode::Force)
        b->ApplyForceToCenter({force.x, force.y}, true);
    else
        b->ApplyLinearImpulseToCenter({force.x, force.y}, true);
}

void RigidBody::AddRelativeForce(Vec2 localForce, ForceMode mode) {
    b2Body* b = BodyOf(*this);
    if (!b) return;
    // Rotates without translating: on a body turned 90 degrees, (1, 0) becomes (0, 1).
    b2Vec2 w = b->GetWorldVector({localForce.x, localForce.y});
    AddForce({w.x, w.y}, mode);
}

void RigidBody::AddTorque(float torque, ForceMode mode) {
    b2Body* b = BodyOf(*this);
    if (!b) return;
    if (mode == ForceMode::Force)
        b->ApplyTorque(torque, true);
    else
        b->ApplyAngularImpulse(torque, true);
}

void RigidBody::SetBodyType(BodyType type) {
    // Stored first, as ApplyBodyType is handed only the RigidBody.
    bodyType = type;
    if (impl) PhysicsWorld::Of(GetWorld()).ApplyBodyType(*this);
}

void RigidBody::MovePosition(Vec2 position) {
    auto& b = PhysicsWorld::Of(GetWorld()).BodyOf(*this);
    if (!b.body) {
        GetTransform().SetPosition({position.x, position.y, GetTransform().Position().z});
        return;
    }
    // Only recorded here; a later call before the move is carried out replaces the target.
    b.moving = true;
    b.moveTarget = position;
}

Vec2 RigidBody::Position() const {
    if (b2Body* b = BodyOf(*this)) return {b->GetPosition().x, b->GetPosition().y};
    return GetTransform().Position().xy();
}

bool RigidBody::IsAwake() const {
    b2Body* b = BodyOf(*this);
    return b && b->IsAwake();
}

void RigidBody::OnEnable() { PhysicsWorld::Of(GetWorld()).EnableBody(*this); }
void RigidBody::OnDisable() { PhysicsWorld::Of(GetWorld()).DisableBody(*this); }
void RigidBody::OnDestroy() { PhysicsWorld::Of(GetWorld()).DestroyBody(*this); }

CH_REGISTER(RigidBody) {
    t.Field("bodyType", &RigidBody::bodyType);
    t.Field("mass", &RigidBody::mass);
    t.Field("linearDrag", &RigidBody::linearDrag);
    t.Field("angularDrag", &RigidBody::angularDrag);
    t.Field("gravityScale", &RigidBody::gravityScale);
    t.Field("freezeRotation", &RigidBody::freezeRotation);
    t.Field("collidesWith", &RigidBody::collidesWith);
}

}  // namespace ch
