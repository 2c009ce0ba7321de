// PhysicsWorld's rigid bodies and joints: their life, their fields, the colliders they carry, and
// the poses they give their objects after a step.
#include <algorithm>

#include "platform/core/Log.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/detail/FixtureBuilder.hpp"
#include "platform/physics/detail/FixtureGeometry.hpp"
#include "platform/physics/detail/IndexedList.hpp"

namespace ch {

using namespace physics;

namespace {

b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

}  // namespace

// The impl is made on first use and outlives disabling, so the velocity kept in it is there when
// the body is enabled again.
BodyImpl& PhysicsWorld::BodyOf(RigidBody& rb) {
    if (!rb.impl) {
        rb.impl = std::make_unique<BodyImpl>();
        rb.impl->rb = &rb;
    }
    return *rb.impl;
}

// ResetMassData works out mass, centre and inertia from the fixtures, and the result is then
// scaled to the mass asked for. With fixtures weighing 4 and a target of 2, k is 0.5: the inertia
// halves and the centre stays. It has to run again after fixtures are added or removed.
void PhysicsWorld::UpdateMass(BodyImpl& b) {
    if (!b.body) return;
    b.body->ResetMassData();
    // The field is remembered as it stands, not the corrected target; otherwise SyncBodyFields
    // would see a mass of 0 as changed at every step.
    b.mass = b.rb->mass;
    if (b.body->GetType() != b2_dynamicBody) return;
    float target = b.rb->mass > 0 ? b.rb->mass : 1.f;
    b2MassData md;
    b.body->GetMassData(&md);
    if (md.mass > 0) {
        float k = target / md.mass;
        md.mass = target;
        md.I *= k;
    } else {
        // Without mass from fixtures there is nothing to scale, so the body gets a tenth of its
        // mass as inertia about its own origin.
        md.mass = target;
        md.center.SetZero();
        md.I = 0.1f * target;
    }
    b.body->SetMassData(&md);
}

void PhysicsWorld::EnableBody(RigidBody& rb) {
    BodyImpl& b = BodyOf(rb);
    if (b.body) return;
    if (rb.mass <= 0 && rb.bodyType == BodyType::Dynamic)
        Log::Error("RigidBody on '{}': mass {} must be above 0; using 1", rb.Owner().Path(), rb.mass);
    Pose p = PoseOf(rb.Owner());
    b2BodyDef def;
    def.type = ToB2(rb.bodyType);
    def.position = B(p.pos);
    def.angle = p.rot * math::Deg2Rad;
    def.linearDamping = std::max(0.f, rb.linearDrag);
    def.angularDamping = std::max(0.f, rb.angularDrag);
    def.gravityScale = rb.gravityScale;
    def.fixedRotation = rb.freezeRotation;
    // Zero for a new impl, otherwise what DisableBody saved.
    def.linearVelocity = B(b.velocity);
    def.angularVelocity = b.angularVelocity * math::Deg2Rad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
    b.body = b2_.CreateBody(&def);
    // The pose on which body and object last agreed; SyncBody takes any difference from it as a
    // move made through the transform.
    b.written = p;
    b.lastPos = b.body->GetPosition();
    b.lastAngle = b.body->GetAngle();
    b.type = rb.bodyType;
    b.linearDrag = rb.linearDrag;
    b.angularDrag = rb.angularDrag;
    b.gravityScale = rb.gravityScale;
    b.freezeRotation = rb.freezeRotation;
    b.collidesWith = rb.collidesWith;
    ListAdd(bodies_, &b);
    // Colliders below this object that were static or on a body further up now ride on this one.
    std::vector<Collider*> below;
    rb.Owner().GetAllInChildren<Collider>(below);
    for (Collider* c : below) {
        if (!c->impl) continue;
        ColliderImpl& i = *c->impl;
        // A collider with a nearer body of its own stays there, since FindBody still returns that
        // one. Level parts have static bodies of their own and never ride.
        if (!i.active || i.kind == ShapeKind::Level || FindBody(*c, nullptr) == i.attached) continue;
        Detach(i);
        Attach(i);
        Touch(i);
    }
    UpdateMass(b);
}

void PhysicsWorld::DisableBody(RigidBody& rb) {
    if (!rb.impl) return;
    BodyImpl& b = *rb.impl;
    if (!b.body) return;
    b.velocity = V(b.body->GetLinearVelocity());
    b.angularVelocity = b.body->GetAngularVelocity() * math::Rad2Deg;
    // A copy, because Detach erases from b.colliders. The riders have to leave before DestroyBody,
    // which would take their fixtures with it and leave dangling pointers in their impls.
    auto riders = b.colliders;
    for (ColliderImpl* i : riders) {
        Detach(*i);
        // This body is still alive here, so it is named as the exception; FindBody would otherwise
        // choose it again.
        Attach(*i, &rb);
        Touch(*i);
    }
    b2_.DestroyBody(b.body);  // its joints go too (SayGoodbye)
    b.body = nullptr;
    b.moving = false;
    ListRemove(bodies_, &b);
}

void PhysicsWorld::DestroyBody(RigidBody& rb) {
    if (!rb.impl) return;
    DisableBody(rb);
    rb.impl.reset();
}

void PhysicsWorld::ApplyBodyType(RigidBody& rb) {
    BodyImpl& b = BodyOf(rb);
    b.type = rb.bodyType;
    if (!b.body) return;
    b.body->SetType(ToB2(rb.bodyType));
    // Box2D's SetType computes the mass from the fixtures again, so the wanted mass is put back
    // afterwards.
    UpdateMass(b);
    b.body->SetAwake(true);
}

// Compares the public fields with the values last given to Box2D and passes on only what differs.
// It expects a live b.body, which the members of bodies_ have.
void PhysicsWorld::SyncBodyFields(BodyImpl& b) {
    RigidBody& rb = *b.rb;
    if (rb.bodyType != b.type) ApplyBodyType(rb);
    // The raw value is remembered and only the clamped one passed on: a drag of -1 gives Box2D 0
    // and still compares equal at the next step.
    if (rb.linearDrag != b.linearDrag) b.body->SetLinearDamping(std::max(0.f, b.linearDrag = rb.linearDrag));
    if (rb.angularDrag != b.angularDrag) b.body->SetAngularDamping(std::max(0.f, b.angularDrag = rb.angularDrag));
    if (rb.gravityScale != b.gravityScale) {
        b.body->SetGravityScale(b.gravityScale = rb.gravityScale);
        b.body->SetAwake(true);
    }
    if (rb.freezeRotation != b.freezeRotation) b.body->SetFixedRotation(b.freezeRotation = rb.freezeRotation);
    if (rb.mass != b.mass) UpdateMass(b);
    if (!(rb.collidesWith == b.collidesWith)) {
        b.collidesWith = rb.collidesWith;
        // Contacts that already exist were filtered with the old mask; Refilter makes Box2D ask
        // ShouldCollide again.
        for (ColliderImpl* i : b.colliders)
            for (b2Fixture* f : i->fixtures) f->Refilter();
    }
}

// Returns true only when the object's pose differs from the last agreed one, which tells SyncMoved
// to sync the riders as well. The velocity is left as it was.
bool PhysicsWorld::SyncBody(BodyImpl& b) {
    if (!b.body) return false;
    Pose p = PoseOf(b.rb->Owner());
    if (p.pos == b.written.pos && p.rot == b.written.rot) return false;
    // The object was moved by its transform (a respawn, a teleport): the body follows.
    b.written = p;
    const b2Vec2 was = b.body->GetPosition();
    b.body->SetTransform(B(p.pos), p.rot * math::Deg2Rad);
    for (ColliderImpl* c : b.colliders) queries_.MoveProxies(*c, V(b.body->GetPosition() - was));
    b.lastPos = b.body->GetPosition();
    b.lastAngle = b.body->GetAngle();
    b.body->SetAwake(true);
    return true;
}

void PhysicsWorld::WriteBack() {
    for (BodyImpl* b : bodies_) {
        if (b->body->GetType() == b2_staticBody) continue;
        b2Vec2 pos = b->body->GetPosition();
        float angle = b->body->GetAngle();
        // A body that did not move, such as a sleeping one, leaves its transform and riders
        // untouched.
        if (pos == b->lastPos && angle == b->lastAngle) continue;
        const Vec2 moved = V(pos - b->lastPos);
        b->lastPos = pos;
        b->lastAngle = angle;
        Transform& t = b->rb->Owner().transform;
        t.SetPosition({pos.x, pos.y, t.Position().z});
        if (!b->rb->freezeRotation) t.SetRotation(angle * math::Rad2Deg);
        // Read back through the transform instead of taken from pos and angle: SyncBody compares
        // exactly, and rounding on the way through parents or degrees would look like a move.
        b->written = PoseOf(b->rb->Owner());
        for (ColliderImpl* i : b->colliders) {
            queries_.MoveProxies(*i, moved);
            // With the new pose stored, the next SyncCollider does not take the solver's movement
            // for a move by the transform.
            i->pose = PoseOf(i->collider->Owner());
            i->bounds = ComputeBounds(*i->collider, i->kind);
            queries_.GrowExtent(i->bounds);
            Touch(*i);
            queries_.MarkHot(*i);
        }
    }
}

// Ends the moves PhysicsStep began: the body is put exactly on its target, wherever contacts left
// it, and gets back the velocity it had before. Runs ahead of WriteBack, so that the object
// receives the final position.
void PhysicsWorld::FinishMoves() {
    for (BodyImpl* b : bodies_) {
        if (!b->moving) continue;
        b->moving = false;
        b->body->SetTransform(B(b->moveTarget), b->body->GetAngle());
        b->body->SetLinearVelocity(b->keptVelocity);
    }
}

void PhysicsWorld::EnableJoint(SpringJoint& j) { joints_.Enable(j); }
void PhysicsWorld::DisableJoint(SpringJoint& j) { joints_.Disable(j); }
void PhysicsWorld::DestroyJoint(SpringJoint& j) { joints_.Destroy(j); }

}  // namespace ch
