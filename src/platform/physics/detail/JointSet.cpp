/*
 * Keeps a Box2D distance joint in step with the fields and bodies of each enabled SpringJoint.
 * Enable lists the joint and tries to build it at once; Sync, run again for the whole list by
 * SyncAll, builds it later if a body was still absent, replaces it when a body changed and updates
 * its tuning. Box2D's joint and its JointImpl point at each other, so whichever goes first must
 * clear the other's pointer.
 */
#include "platform/physics/detail/JointSet.hpp"

#include <algorithm>

#include "platform/core/SceneObject.hpp"
#include "platform/physics/detail/BodyImpl.hpp"
#include "platform/physics/detail/FixtureGeometry.hpp"

namespace ch::physics {

JointSet::JointSet(b2World& b2) : b2_(b2) {
    b2BodyDef def;
    // A static body at the origin, so its local points are world points.
    ground_ = b2_.CreateBody(&def);
}

// The World removes its objects before its modules, so this is only a safety net.
JointSet::~JointSet() {
    for (auto* j : joints_) j->b2 = nullptr;
}

void JointSet::Forget(b2Joint* joint) {
    // Box2D reports only joints that die with a body, not those passed to DestroyJoint, so Disable
    // and Sync clear b2 themselves.
    if (auto* j = reinterpret_cast<JointImpl*>(joint->GetUserData().pointer)) j->b2 = nullptr;
}

void JointSet::SyncAll() {
    for (JointImpl* j : joints_) Sync(*j);
}

void JointSet::Enable(SpringJoint& j) {
    JointImpl& ji = ImplOf(j);
    // Keeps a joint that is enabled twice from being listed twice.
    if (ji.wanted) return;
    ji.wanted = true;
    ji.listIndex = joints_.size();
    joints_.push_back(&ji);
    Sync(ji);
}

void JointSet::Disable(SpringJoint& j) {
    if (!j.impl) return;
    JointImpl& ji = *j.impl;
    if (ji.b2) b2_.DestroyJoint(ji.b2);
    ji.b2 = nullptr;
    if (ji.wanted && ji.listIndex < joints_.size() && joints_[ji.listIndex] == &ji) {
        // The last entry fills the gap: removing index 1 of four moves index 3 there. If the joint
        // is itself the last, it is written onto itself and then popped.
        joints_[ji.listIndex] = joints_.back();
        joints_[ji.listIndex]->listIndex = ji.listIndex;
        joints_.pop_back();
        ji.listIndex = SIZE_MAX;
    }
    ji.wanted = false;
}

void JointSet::Destroy(SpringJoint& j) {
    if (!j.impl) return;
    // Has to come before the reset, because joints_ and the Box2D joint still hold the address of
    // the impl.
    Disable(j);
    j.impl.reset();
}

JointImpl& JointSet::ImplOf(SpringJoint& j) {
    if (!j.impl) {
        j.impl = std::make_unique<JointImpl>();
        j.impl->joint = &j;
    }
    return *j.impl;
}

void JointSet::Sync(JointImpl& ji) {
    SpringJoint& j = *ji.joint;
    RigidBody* own = j.Owner().Get<RigidBody>();
    b2Body* a = own && own->impl ? own->impl->body : nullptr;
    RigidBody* other = j.connectedBody.Get();
    // No connected body means the ground, but a connected body that has no Box2D body yet gives
    // null, so the joint waits instead of being pinned to the world.
    b2Body* b = other ? (other->impl ? other->impl->body : nullptr) : ground_;
    if (ji.b2 && (!a || !b || ji.b2->GetBodyA() != a || ji.b2->GetBodyB() != b)) {
        b2_.DestroyJoint(ji.b2);
        ji.b2 = nullptr;
    }
    // Box2D does not allow a joint between a body and itself.
    if (!a || !b || a == b) return;
    if (!ji.b2) {
        Vec2 wa = j.Owner().transform.TransformPoint(j.anchor);
        Vec2 wb = other ? other->Owner().transform.TransformPoint(j.connectedAnchor) : j.connectedAnchor;
        // Measured once per impl: anchors at (0, 0) and (3, 4) give 5. A joint made again after a
        // body was replaced keeps that length, however far apart the bodies are by then.
        if (j.autoConfigureDistance && !ji.measured) j.distance = Vec2::Distance(wa, wb);
        ji.measured = true;
        b2DistanceJointDef def;
        def.bodyA = a;
        def.bodyB = b;
        def.localAnchorA = a->GetLocalPoint(B(wa));
        def.localAnchorB = b->GetLocalPoint(B(wb));
        def.collideConnected = false;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&ji);
        ji.b2 = static_cast<b2DistanceJoint*>(b2_.CreateJoint(&def));
    }
    float stiffness = 0, damping = 0;
    float length = std::max(j.distance, 0.f);
    if (j.frequency > 0) b2LinearStiffness(stiffness, damping, j.frequency, std::max(0.f, j.dampingRatio), a, b);
    // Without a frequency the joint is a rigid rod with both limits at length; with one, the
    // limits open up and the spring alone pulls towards length.
    float minLength = j.frequency > 0 ? 0.f : length;
    // Finite: Box2D turns an infinite limit into NaN while neither body has mass.
    float maxLength = j.frequency > 0 ? 1e5f : length;
    if (ji.b2->GetLength() != length || ji.b2->GetStiffness() != stiffness || ji.b2->GetDamping() != damping ||
        ji.b2->GetMaxLength() != maxLength) {
        ji.b2->SetLength(length);
        ji.b2->SetMinLength(minLength);
        ji.b2->SetMaxLength(maxLength);
        ji.b2->SetStiffness(stiffness);
        ji.b2->SetDamping(damping);
        // A sleeping body is not solved and would not react to the new values.
        a->SetAwake(true);
    }
}

}  // namespace ch::physics
