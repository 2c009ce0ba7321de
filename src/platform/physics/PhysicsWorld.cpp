/*
 * Keeps a Box2D world in line with the scene and runs each physics step. A collider rests on a
 * shared shelf, rides on the RigidBody above it, or has a body of its own once its transform has
 * moved it; level parts have their own static bodies. The impls hold the values last synced, and
 * SyncCollider compares against them to bring Box2D up to date before steps and single-collider
 * queries. A step reads fields and moves, solves, writes poses back, and only then finds pairs and
 * sends events, as handlers may change the scene.
 */
#include "platform/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/LevelCollider.hpp"
#include "platform/physics/detail/FixtureBuilder.hpp"
#include "platform/physics/detail/FixtureGeometry.hpp"
#include "platform/physics/detail/IndexedList.hpp"

namespace ch {

using namespace physics;

PhysicsWorld::PhysicsWorld(World& world) : world_(world), b2_(b2Vec2(0, -9.81f)) {
    b2_.SetContactFilter(this);
    b2_.SetDestructionListener(this);
    // One word per layer with one bit for each other layer; all bits set means that every pair
    // interacts until IgnoreLayers clears it.
    for (auto& m : layerMasks_) m = 0xffffffffu;
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(Vec2 g) {
    gravity_ = g;
    b2_.SetGravity(B(g));
    // Sleeping bodies would not feel the new gravity until something woke them.
    for (auto* b : bodies_) b->body->SetAwake(true);
}

void PhysicsWorld::IgnoreLayers(int a, int b, bool ignore) {
    // Also returns when the pair is already as asked: ignoring layers that no longer interact
    // compares false with true, and the refiltering is saved.
    if (a < 0 || a >= 32 || b < 0 || b >= 32 || LayersInteract(a, b) != ignore) return;
    if (ignore) {
        // Both rows are kept alike, so LayersInteract gives the same answer in either order. For
        // layers 3 and 5 this clears bit 5 of row 3 and bit 3 of row 5.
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
        Touch(*c);  // its trigger pairs are looked at again
    }
}

bool PhysicsWorld::LayersInteract(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return (layerMasks_[a] >> b) & 1u;
}

// Box2D asks this before it lets two fixtures make contact. Both sides have to agree: the layers
// interact, and each body's collidesWith holds the other's layer. A collider without a RigidBody
// accepts all layers.
bool PhysicsWorld::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    if (fa->IsSensor() || fb->IsSensor()) return false;  // triggers are our own pass
    ColliderImpl* a = ImplOfFixture(fa);
    ColliderImpl* b = ImplOfFixture(fb);
    if (!a || !b || !LayersInteract(a->layer, b->layer)) return false;
    LayerMask ma = a->attached ? a->attached->collidesWith : LayerMask::All();
    LayerMask mb = b->attached ? b->attached->collidesWith : LayerMask::All();
    return ma.Contains(b->layer) && mb.Contains(a->layer);
}

void PhysicsWorld::SayGoodbye(b2Joint* joint) { JointSet::Forget(joint); }

ColliderImpl& PhysicsWorld::ImplOf(Collider& c) {
    if (!c.impl) {
        c.impl = std::make_unique<ColliderImpl>();
        c.impl->collider = &c;
        c.impl->serial = ++nextSerial_;
        c.impl->kind = c.Kind();
    }
    return *c.impl;
}

// Walks up from the collider's own object to the first RigidBody that has a live Box2D body, so
// disabled ones are passed over. DisableBody uses except to skip the body it is about to remove.
BodyImpl* PhysicsWorld::FindBody(const Collider& c, const RigidBody* except) const {
    for (const SceneObject* o = &c.Owner(); o; o = o->Parent())
        for (auto& beh : o->Behaviours())
            if (auto* rb = dynamic_cast<RigidBody*>(beh.get()); rb && rb != except && rb->impl && rb->impl->body)
                return rb->impl.get();
    return nullptr;
}

Pose PhysicsWorld::RelativePose(const ColliderImpl& i, const Pose& p) const {
    if (!i.attached || &i.attached->rb->Owner() == &i.collider->Owner()) return {{0, 0}, 0, p.scale};
    // The offset is turned into the body's frame. For a body at (2, 0) turned by 90 degrees and a
    // collider at (2, 3), the difference (0, 3) turned by -90 gives (3, 0). Scale is passed on
    // whole, since a Box2D body has none.
    const Pose& bp = i.attached->written;
    return {Rotate(p.pos - bp.pos, -bp.rot), p.rot - bp.rot, p.scale};
}

// Expects a collider without a body or fixtures, with i.pose set and its shape read: the shelf is
// chosen by i.trigger and the relative pose comes from i.pose.
void PhysicsWorld::Attach(ColliderImpl& i, const RigidBody* except) {
    BodyImpl* b = FindBody(*i.collider, except);
    if (b) {
        i.attached = b;
        i.body = b->body;
        i.ownBody = false;
        b->colliders.push_back(&i);
    } else {
        // Without a body it rests on a shelf until it moves.
        i.attached = nullptr;
        i.shelf = shelves_.Take(i.trigger);
        i.body = shelves_.Body(i.shelf);
        i.ownBody = false;
    }
    i.rel = RelativePose(i, i.pose);
    BuildFixtures(i);
    queries_.AddProxies(i);
    if (b) UpdateMass(*b);
}

// Fixtures go first, while i.body still names the body that holds them. Only a body of its own is
// destroyed; a shelf or a RigidBody's body is shared with other colliders.
void PhysicsWorld::Detach(ColliderImpl& i) {
    DestroyFixtures(i);
    if (i.ownBody && i.body) {
        b2_.DestroyBody(i.body);
    } else if (i.shelf >= 0) {
        shelves_.Release(i.shelf);
    } else if (i.attached) {
        std::erase(i.attached->colliders, &i);
        UpdateMass(*i.attached);
    }
    i.body = nullptr;
    i.attached = nullptr;
    i.ownBody = false;
    i.shelf = -1;
}

// The way back from SyncCollider's move off the shelf, for a collider that has gone quiet. Its
// pose stays the same, so bounds and pairs need no update.
void PhysicsWorld::Shelve(ColliderImpl& i) {
    if (!i.ownBody || !i.active) return;
    DestroyFixtures(i);
    b2_.DestroyBody(i.body);
    i.ownBody = false;
    i.shelf = shelves_.Take(i.trigger);
    i.body = shelves_.Body(i.shelf);
    BuildFixtures(i);
    queries_.AddProxies(i);
}

// Belongs between DestroyFixtures and BuildFixtures, because i.body may be a different body
// afterwards.
void PhysicsWorld::SuitBody(ColliderImpl& i) {
    // isTrigger changed: a body of its own is enabled for a solid only, a shelf is of its kind.
    if (i.ownBody && i.body->IsEnabled() == i.trigger) i.body->SetEnabled(!i.trigger);
    if (i.shelf >= 0 && shelves_.ForTriggers(i.shelf) != i.trigger) {
        shelves_.Release(i.shelf);
        i.shelf = shelves_.Take(i.trigger);
        i.body = shelves_.Body(i.shelf);
    }
}

// Parents are watched too, since a move of any of them moves the collider.
void PhysicsWorld::Watch(ColliderImpl& i) {
    for (SceneObject* o = &i.collider->Owner(); o; o = o->Parent()) o->WatchNextMove();
}

// Lists the collider for the trigger pass of the next step, once however often it is touched,
// while version rises each time. changedIndex lets Unlist find the entry without a search.
void PhysicsWorld::Touch(ColliderImpl& i) {
    ++i.version;
    if (i.changed) return;
    i.changed = true;
    i.changedIndex = changed_.size();
    changed_.push_back(&i);
}

void PhysicsWorld::Unlist(ColliderImpl& i) {
    if (!i.changed) return;
    size_t k = i.changedIndex;
    // The last entry fills the gap, so order is not kept: removing entry 1 of 4 puts entry 3 in
    // its place. If i is itself the last, it is only written over itself.
    changed_[k] = changed_.back();
    changed_[k]->changedIndex = k;
    changed_.pop_back();
    i.changed = false;
}

void PhysicsWorld::DestroyFixtures(ColliderImpl& i) {
    if (i.kind == ShapeKind::Level) {
        // Box2D forgets new proxies only in a step, and until then removing each one searches all
        // of them: a level built and dropped before any step would cost its size squared.
        if (proxiesPending_) {
            // A step of zero length moves nothing but uses up the list of new proxies. Automatic
            // clearing is off meanwhile, so that forces already applied are kept for the real
            // step.
            b2_.SetAutoClearForces(false);
            b2_.Step(0, 0, 0);
            b2_.SetAutoClearForces(true);
            proxiesPending_ = false;
        }
        for (b2Body* b : i.levelBodies) b2_.DestroyBody(b);
        i.levelBodies.clear();
        queries_.LevelChanged();
        return;
    }
    queries_.RemoveProxies(i);
    for (b2Fixture* f : i.fixtures) i.body->DestroyFixture(f);
    i.fixtures.clear();
}

void PhysicsWorld::BuildLevel(ColliderImpl& i, LevelPartCollider& part) {
    physics::BuildLevel(b2_, i, part);
    queries_.LevelChanged();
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
        LinkToObject(i);
        ReadShape(i);
        i.pose = PoseOf(c.Owner());
        Attach(i);
        i.bounds = ComputeBounds(c, i.kind);
        queries_.GrowExtent(i.bounds);
        queries_.MarkHot(i);
        Watch(i);
        // SyncMoved reads the fields again at the next step. A handle is kept instead of a pointer
        // because the collider may be destroyed before then.
        enabled_.push_back(c.GetHandle());
    }
    Touch(i);
}

void PhysicsWorld::DisableCollider(Collider& c) {
    if (!c.impl) return;
    ColliderImpl& i = *c.impl;
    if (!i.active) return;
    // Pairs are ended while the collider is still linked and its impl intact; the resulting exit
    // events wait for Dispatch at the end.
    pairs_.EndPairs(i);
    if (i.kind == ShapeKind::Level) {
        DestroyFixtures(i);
        ListRemove(levelParts_, &i);
    } else {
        Detach(i);
        ListRemove(colliders_, &i);
        UnlinkFromObject(i);
    }
    queries_.Cool(i);
    Unlist(i);
    i.active = false;
    i.pending = false;
    // Comes last, when the collider is fully taken out, because handlers may disable or destroy
    // further colliders.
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
        Touch(i);
        return;
    }
    if (FindBody(c, nullptr) != i.attached) {  // moved under another body
        Detach(i);
        i.pose = PoseOf(c.Owner());
        Attach(i);
    }
    // Forces a rebuild even where ShapeChanged would see no difference, as with polygon points
    // edited in place.
    i.dirty = true;
    SyncCollider(i);
}

// An active collider is synced first, so a move made this frame already counts. One that is not
// active has no synced bounds, and they are computed from its transform; a level part gives those
// of its last build.
Bounds PhysicsWorld::BoundsOf(const Collider& c) {
    if (c.impl) {
        ColliderImpl& i = *c.impl;
        if (i.kind == ShapeKind::Level) return i.bounds;
        if (i.active) {
            SyncCollider(i);
            return i.bounds;
        }
    }
    return ComputeBounds(c, c.impl ? c.impl->kind : c.Kind());
}

RigidBody* PhysicsWorld::AttachedBody(const Collider& c) {
    if (c.impl) {
        auto& i = *c.impl;
        if (i.active) return i.attached ? i.attached->rb : nullptr;
    }
    // An inactive collider has no stored attachment, so this looks up the body it would join.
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
            // Points up to kTouch outside the shape count as touching it.
            if (DistanceTo(w, p, nullptr) <= kTouch) return true;
        }
        return false;
    };
    if (i.kind == ShapeKind::Level) {
        // Spares a point outside the level the walk over all its fixtures.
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

// Compares fields and pose with the last synced ones and does the least needed: nothing, a move of
// its own body, a refilter for a new layer, or a rebuild of the fixtures. Returns true if anything
// differed.
bool PhysicsWorld::SyncCollider(ColliderImpl& i) {
    if (!i.active || i.kind == ShapeKind::Level) return false;
    Watch(i);  // its next move is told again, whoever synced it
    Collider& c = *i.collider;
    // The body comes first because RelativePose measures against its written pose; with an old
    // one, a teleport of the whole object would look like a collider shifting on its body.
    if (i.attached) SyncBody(*i.attached);
    Pose p = PoseOf(c.Owner());
    bool shape = i.dirty || ShapeChanged(i);
    bool trigger = i.trigger != c.isTrigger;
    bool layer = i.layer != c.Owner().layer;
    bool moved = !(p == i.pose);
    if (!shape && !trigger && !layer && !moved) return false;
    const Vec2 was = i.pose.pos;
    i.pose = p;
    bool rebuild = shape || trigger;
    if (i.shelf >= 0 && moved) {
        // Off its shelf onto a body of its own, which follows it from now on.
        DestroyFixtures(i);
        shelves_.Release(i.shelf);
        i.shelf = -1;
        b2BodyDef def;
        def.position = B(p.pos);
        def.angle = p.rot * math::Deg2Rad;
        def.enabled = !i.trigger;  // as on the shelves: a trigger needs no place in Box2D's broadphase
        i.body = b2_.CreateBody(&def);
        i.ownBody = true;
        rebuild = true;
    } else if (i.ownBody && moved) {
        i.body->SetTransform(B(p.pos), p.rot * math::Deg2Rad);
        queries_.MoveProxies(i, p.pos - was);
    }
    Pose rel = RelativePose(i, p);
    // A collider that moves along with its RigidBody keeps the same relative pose and needs no
    // rebuild; Near lets small rounding differences pass.
    if (rebuild || !Near(rel, i.rel)) {
        ReadShape(i);
        i.rel = rel;
        i.dirty = false;
        DestroyFixtures(i);
        if (!i.attached) SuitBody(i);
        BuildFixtures(i);
        queries_.AddProxies(i);
        if (i.attached) UpdateMass(*i.attached);
    } else if (layer) {
        i.layer = c.Owner().layer;
        for (b2Fixture* f : i.fixtures) f->Refilter();
        queries_.LayerChanged(i);
    }
    i.bounds = ComputeBounds(c, i.kind);
    queries_.GrowExtent(i.bounds);
    Touch(i);
    queries_.MarkHot(i);
    return true;
}

void PhysicsWorld::SyncWatchedMoves(LayerMask mask) {
    // The list may grow while it is worked through (a sync moves nothing, but be safe).
    while (!world_.WatchedMoves().empty()) {
        // The swap leaves the world an empty list to fill while this one is worked through.
        watched_.swap(world_.WatchedMoves());
        for (Handle h : watched_)
            if (auto* o = static_cast<SceneObject*>(Object::Resolve(h)); o && !o->IsDestroyed()) SyncSubtree(*o, mask);
        watched_.clear();
    }
}

void PhysicsWorld::SyncPending(LayerMask mask) {
    // Each round takes the lowest set bit and then clears it: binary 1010 gives layer 1, then
    // layer 3. Only layers in mask are synced; the others stay pending.
    for (uint32_t layers = pendingLayers_ & mask.bits; layers; layers &= layers - 1) {
        auto& list = pending_[std::countr_zero(layers)];
        // Entries of colliders disabled since are passed over.
        for (size_t k = 0; k < list.size(); ++k)
            if (auto* c = static_cast<Collider*>(Object::Resolve(list[k])); c && c->impl && c->impl->pending) {
                c->impl->pending = false;
                SyncCollider(*c->impl);
            }
        list.clear();
    }
    pendingLayers_ &= ~mask.bits;
}

// onObject_ is indexed by the object's handle slot and holds the head of a chain through
// nextOnObject, as one object may carry several colliders. Slot 100 in a table too small grows it
// to 264 entries.
void PhysicsWorld::LinkToObject(ColliderImpl& i) {
    const uint32_t slot = i.collider->Owner().GetHandle().slot;
    if (slot >= onObject_.size()) onObject_.resize(slot * 2 + 64, nullptr);
    i.nextOnObject = onObject_[slot];
    onObject_[slot] = &i;
}

void PhysicsWorld::UnlinkFromObject(ColliderImpl& i) {
    const uint32_t slot = i.collider->Owner().GetHandle().slot;
    // p points at the link itself, so the head of the chain and a later entry are taken out in the
    // same way.
    for (ColliderImpl** p = &onObject_[slot]; *p; p = &(*p)->nextOnObject)
        if (*p == &i) {
            *p = i.nextOnObject;
            break;
        }
    i.nextOnObject = nullptr;
}

// Syncs the colliders on mask's layers and puts the others on their layer's pending list, once
// each, for SyncPending. Children are visited because they move with their parent.
void PhysicsWorld::SyncSubtree(SceneObject& o, LayerMask mask) {
    const uint32_t slot = o.GetHandle().slot;
    for (ColliderImpl* i = slot < onObject_.size() ? onObject_[slot] : nullptr; i; i = i->nextOnObject) {
        const int layer = i->layer >= 0 && i->layer < 32 ? i->layer : 0;  // the tree it is in
        if (mask.Contains(layer)) {
            SyncCollider(*i);
        } else if (!i->pending) {
            i->pending = true;
            pending_[layer].push_back(i->collider->GetHandle());
            pendingLayers_ |= 1u << layer;
        }
    }
    for (SceneObject* child : o.Children()) SyncSubtree(*child, mask);
}

void PhysicsWorld::SyncMoved() {
    // Every collider moved through its transform is synced; a body moved with its object
    // (a respawn, a teleport) takes its colliders along.
    TakeMoves(LayerMask::All());
    // Fields set just after a collider was added are read too.
    for (Handle h : enabled_)
        if (auto* c = static_cast<Collider*>(Object::Resolve(h)); c && c->impl) SyncCollider(*c->impl);
    enabled_.clear();
    // Bodies already synced through a collider above return false here; this reaches the rest,
    // such as those without colliders.
    for (BodyImpl* b : bodies_)
        if (SyncBody(*b))
            for (ColliderImpl* c : b->colliders) SyncCollider(*c);
}

void PhysicsWorld::PhysicsStep() {
    float dt = Time::DeltaTime();
    if (dt <= 0) return;  // paused: nothing moves, nothing touches
    ++step_;
    for (BodyImpl* b : bodies_) SyncBodyFields(*b);
    SyncMoved();
    scratch_.clear();
    queries_.CoolQuiet(step_, scratch_);
    // These have been still long enough to give up their own bodies. They are watched again so
    // that the next move takes them off the shelf.
    for (ColliderImpl* c : scratch_) {
        Watch(*c);
        Shelve(*c);
    }
    joints_.SyncAll();
    for (BodyImpl* b : bodies_) {
        if (!b->moving) continue;
        // The body gets the velocity that covers the way in one step, so it meets others as it
        // travels: from x 1 to 1.5 with dt 0.02 is 25 units per second. FinishMoves restores
        // keptVelocity.
        b->keptVelocity = b->body->GetLinearVelocity();
        b->body->SetLinearVelocity(B((b->moveTarget - V(b->body->GetPosition())) / dt));
        b->body->SetAwake(true);
    }
    // 8 velocity and 3 position iterations.
    b2_.Step(dt, 8, 3);
    proxiesPending_ = false;
    FinishMoves();
    WriteBack();
    pairs_.ContactPass(b2_, step_);
    // Level parts do not look for their own pairs (that would walk every tile): when the level
    // changed, everything else looks again.
    if (levelChanged_)
        for (ColliderImpl* c : colliders_) Touch(*c);
    levelChanged_ = false;
    pairs_.TriggerPass(queries_, changed_, step_);
    // The flags and the list are cleared before Dispatch, so that a collider touched by a handler
    // is listed anew for the next step.
    for (ColliderImpl* c : changed_) c->changed = false;
    changed_.clear();
    pairs_.SortEvents();
    pairs_.Dispatch();
}

// Frees the physics state of a removed collider, body or joint; other behaviours have none here
// and are passed over.
void PhysicsWorld::BehaviourRemoved(Behaviour& b) {
    if (auto* c = dynamic_cast<Collider*>(&b))
        DestroyCollider(*c);
    else if (auto* rb = dynamic_cast<RigidBody*>(&b))
        DestroyBody(*rb);
    else if (auto* j = dynamic_cast<SpringJoint*>(&b))
        DestroyJoint(*j);
}

RaycastHit PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    return queries_.Raycast(origin, direction, distance, mask);
}

int PhysicsWorld::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask,
                             std::vector<RaycastHit>* out, RaycastHit* first) {
    return queries_.CircleCast(origin, radius, direction, distance, mask, out, first);
}

int PhysicsWorld::OverlapCircle(Vec2 center, float radius, LayerMask mask, std::vector<Collider*>* out,
                                Collider** first) {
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
