#include "platform/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/LevelCollider.hpp"
#include "platform/physics/detail/FixtureBuilder.hpp"
#include "platform/physics/detail/FixtureGeometry.hpp"

namespace ch {

using namespace physics;

namespace {

b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

template <class T>
void ListAdd(std::vector<T*>& list, T* item) {
    item->listIndex = list.size();
    list.push_back(item);
}
template <class T>
void ListRemove(std::vector<T*>& list, T* item) {
    size_t i = item->listIndex;
    if (i >= list.size() || list[i] != item) return;
    list[i] = list.back();
    list[i]->listIndex = i;
    list.pop_back();
    item->listIndex = SIZE_MAX;
}

}  // namespace

PhysicsWorld& PhysicsWorld::Find(World& world) {
    PhysicsWorld& m = world.Module<PhysicsWorld>();
    cachedWorld_ = &world;
    cachedModule_ = &m;
    return m;
}

PhysicsWorld::PhysicsWorld(World&) : b2_(b2Vec2(0, -9.81f)) {
    b2_.SetContactFilter(this);
    b2_.SetDestructionListener(this);
    for (auto& m : layerMasks_) m = 0xffffffffu;
}

PhysicsWorld::~PhysicsWorld() {
    if (cachedModule_ == this) {
        cachedWorld_ = nullptr;
        cachedModule_ = nullptr;
    }
}

void PhysicsWorld::BeginFrame() { lines.clear(); }

void PhysicsWorld::SetGravity(Vec2 g) {
    gravity_ = g;
    b2_.SetGravity(B(g));
    for (auto* b : bodies_) b->body->SetAwake(true);
}

void PhysicsWorld::IgnoreLayers(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    if (ignore) {
        layerMasks_[a] &= ~(1u << b);
        layerMasks_[b] &= ~(1u << a);
    } else {
        layerMasks_[a] |= 1u << b;
        layerMasks_[b] |= 1u << a;
    }
    // Level geometry never moves, so refiltering the other side of each pair is enough.
    for (ColliderImpl* c : colliders_) {
        if (c->layer != a && c->layer != b) continue;
        for (b2Fixture* f : c->fixtures) f->Refilter();
        ++c->version;  // its trigger pairs are looked at again
    }
}

bool PhysicsWorld::LayersInteract(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return (layerMasks_[a] >> b) & 1u;
}

bool PhysicsWorld::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    if (fa->IsSensor() || fb->IsSensor()) return false;  // triggers are our own pass
    ColliderImpl* a = ImplOfFixture(fa);
    ColliderImpl* b = ImplOfFixture(fb);
    if (!a || !b || !LayersInteract(a->layer, b->layer)) return false;
    LayerMask ma = a->attached ? a->attached->collidesWith : LayerMask::All();
    LayerMask mb = b->attached ? b->attached->collidesWith : LayerMask::All();
    return ma.Contains(b->layer) && mb.Contains(a->layer);
}

void PhysicsWorld::SayGoodbye(b2Joint* joint) {
    JointSet::Forget(joint);
}

ColliderImpl& PhysicsWorld::ImplOf(Collider& c) {
    if (!c.impl) {
        c.impl = std::make_unique<ColliderImpl>();
        c.impl->collider = &c;
        c.impl->serial = ++nextSerial_;
        c.impl->kind = KindOf(c);
    }
    return *c.impl;
}

BodyImpl* PhysicsWorld::FindBody(const Collider& c, const RigidBody* except) const {
    for (const SceneObject* o = &c.Owner(); o; o = o->Parent())
        for (auto& beh : o->Behaviours())
            if (auto* rb = dynamic_cast<RigidBody*>(beh.get()); rb && rb != except && rb->impl && rb->impl->body)
                return rb->impl.get();
    return nullptr;
}

Pose PhysicsWorld::RelativePose(const ColliderImpl& i, const Pose& p) const {
    if (!i.attached || &i.attached->rb->Owner() == &i.collider->Owner()) return {{0, 0}, 0, p.scale};
    const Pose& bp = i.attached->written;
    return {Rotate(p.pos - bp.pos, -bp.rot), p.rot - bp.rot, p.scale};
}

void PhysicsWorld::Attach(ColliderImpl& i, const RigidBody* except) {
    BodyImpl* b = FindBody(*i.collider, except);
    if (b) {
        i.attached = b;
        i.body = b->body;
        i.ownBody = false;
        b->colliders.push_back(&i);
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = B(i.pose.pos);
        def.angle = i.pose.rot * math::Deg2Rad;
        i.attached = nullptr;
        i.body = b2_.CreateBody(&def);
        i.ownBody = true;
    }
    i.rel = RelativePose(i, i.pose);
    BuildFixtures(i);
    if (b) UpdateMass(*b);
}

void PhysicsWorld::Detach(ColliderImpl& i) {
    DestroyFixtures(i);
    if (i.ownBody && i.body) {
        b2_.DestroyBody(i.body);
    } else if (i.attached) {
        std::erase(i.attached->colliders, &i);
        UpdateMass(*i.attached);
    }
    i.body = nullptr;
    i.attached = nullptr;
    i.ownBody = false;
}

void PhysicsWorld::DestroyFixtures(ColliderImpl& i) {
    if (i.kind == ShapeKind::Level) {
        // Box2D forgets new proxies only in a step, and until then removing each one searches all
        // of them: a level built and dropped before any step would cost its size squared.
        if (proxiesPending_) {
            b2_.SetAutoClearForces(false);
            b2_.Step(0, 0, 0);
            b2_.SetAutoClearForces(true);
            proxiesPending_ = false;
        }
        for (b2Body* b : i.levelBodies) b2_.DestroyBody(b);
        i.levelBodies.clear();
        return;
    }
    for (b2Fixture* f : i.fixtures) i.body->DestroyFixture(f);
    i.fixtures.clear();
}


void PhysicsWorld::BuildLevel(ColliderImpl& i, LevelPartCollider& part) {
    physics::BuildLevel(b2_, i, part);
    queries_.GrowExtent(i.bounds);
    levelChanged_ = true;
    proxiesPending_ = true;
}

void PhysicsWorld::EnableCollider(Collider& c) {
    ColliderImpl& i = ImplOf(c);
    if (i.active) return;
    i.active = true;
    i.dirty = false;
    if (i.kind == ShapeKind::Level) {
        ListAdd(levelParts_, &i);
        BuildLevel(i, static_cast<LevelPartCollider&>(c));
    } else {
        ListAdd(colliders_, &i);
        ReadShape(i);
        i.pose = PoseOf(c.Owner());
        Attach(i);
        i.bounds = ComputeBounds(c, i.kind);
        queries_.GrowExtent(i.bounds);
        queries_.MarkHot(i);
    }
    ++i.version;
}

void PhysicsWorld::DisableCollider(Collider& c) {
    if (!c.impl) return;
    ColliderImpl& i = *c.impl;
    if (!i.active) return;
    pairs_.EndPairs(i);
    if (i.kind == ShapeKind::Level) {
        DestroyFixtures(i);
        ListRemove(levelParts_, &i);
    } else {
        Detach(i);
        ListRemove(colliders_, &i);
    }
    queries_.Cool(i);
    i.active = false;
    pairs_.Dispatch();
}

void PhysicsWorld::DestroyCollider(Collider& c) {
    if (!c.impl) return;
    DisableCollider(c);
    c.impl.reset();
}

void PhysicsWorld::MarkDirty(Collider& c) {
    ColliderImpl& i = ImplOf(c);
    if (!i.active) return;
    if (i.kind == ShapeKind::Level) {
        DestroyFixtures(i);
        BuildLevel(i, static_cast<LevelPartCollider&>(c));
        ++i.version;
        return;
    }
    if (FindBody(c, nullptr) != i.attached) {  // moved under another body
        Detach(i);
        i.pose = PoseOf(c.Owner());
        Attach(i);
    }
    i.dirty = true;
    SyncCollider(i);
}

Bounds PhysicsWorld::BoundsOf(const Collider& c) {
    if (c.impl) {
        ColliderImpl& i = *c.impl;
        if (i.kind == ShapeKind::Level) return i.bounds;
        if (i.active) {
            SyncCollider(i);
            return i.bounds;
        }
    }
    return ComputeBounds(c, c.impl ? c.impl->kind : KindOf(c));
}

RigidBody* PhysicsWorld::AttachedBody(const Collider& c) {
    if (c.impl) {
        auto& i = *c.impl;
        if (i.active) return i.attached ? i.attached->rb : nullptr;
    }
    BodyImpl* b = FindBody(c, nullptr);
    return b ? b->rb : nullptr;
}

bool PhysicsWorld::ColliderContains(const Collider& c, Vec2 p) {
    if (!c.impl) return false;
    ColliderImpl& i = *c.impl;
    if (!i.active) return false;
    SyncCollider(i);
    auto test = [&](const b2Fixture* f) {
        for (int k = 0; k < f->GetShape()->GetChildCount(); ++k) {
            WorldShape w;
            ToWorld(f, k, w);
            if (DistanceTo(w, p, nullptr) <= kTouch) return true;
        }
        return false;
    };
    if (i.kind == ShapeKind::Level) {
        if (!i.bounds.Contains(p)) return false;
        for (b2Body* b : i.levelBodies)
            for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                if (test(f)) return true;
        return false;
    }
    for (const b2Fixture* f : i.fixtures)
        if (test(f)) return true;
    return false;
}

bool PhysicsWorld::SyncCollider(ColliderImpl& i) {
    if (!i.active || i.kind == ShapeKind::Level) return false;
    Collider& c = *i.collider;
    if (i.attached) SyncBody(*i.attached);
    Pose p = PoseOf(c.Owner());
    bool shape = i.dirty || ShapeChanged(i);
    bool trigger = i.trigger != c.isTrigger;
    bool layer = i.layer != c.Owner().layer;
    bool moved = !(p == i.pose);
    if (!shape && !trigger && !layer && !moved) return false;
    i.pose = p;
    if (i.ownBody && moved) i.body->SetTransform(B(p.pos), p.rot * math::Deg2Rad);
    Pose rel = RelativePose(i, p);
    if (shape || trigger || !Near(rel, i.rel)) {
        ReadShape(i);
        i.rel = rel;
        i.dirty = false;
        DestroyFixtures(i);
        BuildFixtures(i);
        if (i.attached) UpdateMass(*i.attached);
    } else if (layer) {
        i.layer = c.Owner().layer;
        for (b2Fixture* f : i.fixtures) f->Refilter();
    }
    i.bounds = ComputeBounds(c, i.kind);
    queries_.GrowExtent(i.bounds);
    ++i.version;
    queries_.MarkHot(i);
    return true;
}

BodyImpl& PhysicsWorld::BodyOf(RigidBody& rb) {
    if (!rb.impl) {
        rb.impl = std::make_unique<BodyImpl>();
        rb.impl->rb = &rb;
    }
    return *rb.impl;
}

void PhysicsWorld::UpdateMass(BodyImpl& b) {
    if (!b.body) return;
    b.body->ResetMassData();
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
    def.linearVelocity = B(b.velocity);
    def.angularVelocity = b.angularVelocity * math::Deg2Rad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
    b.body = b2_.CreateBody(&def);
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
        if (!i.active || i.kind == ShapeKind::Level || FindBody(*c, nullptr) == i.attached) continue;
        Detach(i);
        Attach(i);
        ++i.version;
    }
    UpdateMass(b);
}

void PhysicsWorld::DisableBody(RigidBody& rb) {
    if (!rb.impl) return;
    BodyImpl& b = *rb.impl;
    if (!b.body) return;
    b.velocity = V(b.body->GetLinearVelocity());
    b.angularVelocity = b.body->GetAngularVelocity() * math::Rad2Deg;
    auto riders = b.colliders;
    for (ColliderImpl* i : riders) {
        Detach(*i);
        Attach(*i, &rb);
        ++i->version;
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
    UpdateMass(b);
    b.body->SetAwake(true);
}

void PhysicsWorld::SyncBodyFields(BodyImpl& b) {
    RigidBody& rb = *b.rb;
    if (rb.bodyType != b.type) ApplyBodyType(rb);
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
        for (ColliderImpl* i : b.colliders)
            for (b2Fixture* f : i->fixtures) f->Refilter();
    }
}

bool PhysicsWorld::SyncBody(BodyImpl& b) {
    if (!b.body) return false;
    Pose p = PoseOf(b.rb->Owner());
    if (p.pos == b.written.pos && p.rot == b.written.rot) return false;
    // The object was moved by its transform (a respawn, a teleport): the body follows.
    b.written = p;
    b.body->SetTransform(B(p.pos), p.rot * math::Deg2Rad);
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
        if (pos == b->lastPos && angle == b->lastAngle) continue;
        b->lastPos = pos;
        b->lastAngle = angle;
        Transform& t = b->rb->Owner().transform;
        t.SetPosition({pos.x, pos.y, t.Position().z});
        if (!b->rb->freezeRotation) t.SetRotation(angle * math::Rad2Deg);
        b->written = PoseOf(b->rb->Owner());
        for (ColliderImpl* i : b->colliders) {
            i->pose = PoseOf(i->collider->Owner());
            i->bounds = ComputeBounds(*i->collider, i->kind);
            queries_.GrowExtent(i->bounds);
            ++i->version;
            queries_.MarkHot(*i);
        }
    }
}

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

void PhysicsWorld::SyncAll() {
    for (BodyImpl* b : bodies_) SyncBody(*b);
    for (ColliderImpl* c : colliders_) SyncCollider(*c);
}

void PhysicsWorld::PhysicsStep() {
    float dt = Time::DeltaTime();
    if (dt <= 0) return;  // paused: nothing moves, nothing touches
    ++step_;
    for (BodyImpl* b : bodies_) SyncBodyFields(*b);
    SyncAll();
    queries_.CoolQuiet();
    joints_.SyncAll();
    for (BodyImpl* b : bodies_) {
        if (!b->moving) continue;
        b->keptVelocity = b->body->GetLinearVelocity();
        b->body->SetLinearVelocity(B((b->moveTarget - V(b->body->GetPosition())) / dt));
        b->body->SetAwake(true);
    }
    b2_.Step(dt, 8, 3);
    proxiesPending_ = false;
    FinishMoves();
    WriteBack();
    pairs_.ContactPass(b2_, step_);
    pairs_.TriggerPass(b2_, colliders_, levelParts_, levelChanged_, step_);
    levelChanged_ = false;
    pairs_.SortEvents();
    pairs_.Dispatch();
}

void PhysicsWorld::BehaviourRemoved(Behaviour& b) {
    if (auto* c = dynamic_cast<Collider*>(&b)) DestroyCollider(*c);
    else if (auto* rb = dynamic_cast<RigidBody*>(&b)) DestroyBody(*rb);
    else if (auto* j = dynamic_cast<SpringJoint*>(&b)) DestroyJoint(*j);
}

RaycastHit PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    return queries_.Raycast(origin, direction, distance, mask);
}

int PhysicsWorld::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask,
                             std::vector<RaycastHit>* out, RaycastHit* first) {
    return queries_.CircleCast(origin, radius, direction, distance, mask, out, first);
}

int PhysicsWorld::OverlapCircle(Vec2 center, float radius, LayerMask mask, std::vector<Collider*>* out, Collider** first) {
    return queries_.OverlapCircle(center, radius, mask, out, first);
}

int PhysicsWorld::OverlapBox(const Bounds& box, LayerMask mask, std::vector<Collider*>* out) {
    return queries_.OverlapBox(box, mask, out);
}

Collider* PhysicsWorld::OverlapPoint(Vec2 point, LayerMask mask) { return queries_.OverlapPoint(point, mask); }

void PhysicsWorld::Outlines(std::vector<Physics2D::DebugLine>& out, const Bounds* view) {
    queries_.Outlines(out, view, colliders_, levelParts_);
}

}  // namespace ch
