#pragma once
// The per-world physics state over Box2D: the life of colliders, bodies and joints, their sync
// with transforms, and the step. Queries are PhysicsQueries', contact and trigger pairs
// ContactPairs', fixture building FixtureBuilder's (all in detail/). Private to the physics folder
// (and its tests and benchmarks); game code sees Collider, RigidBody and Physics2D only.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics2D.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/detail/BodyImpl.hpp"
#include "platform/physics/detail/ColliderImpl.hpp"
#include "platform/physics/detail/ContactPairs.hpp"
#include "platform/physics/detail/JointSet.hpp"
#include "platform/physics/detail/PhysicsQueries.hpp"
#include "platform/physics/detail/Shelves.hpp"

namespace ch {

class LevelPartCollider;

class PhysicsWorld final : public WorldModule, public b2ContactFilter, public b2DestructionListener {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    static PhysicsWorld& Of(World& world) { return world.Module<PhysicsWorld>(); }
    static PhysicsWorld& Current() { return Of(World::Current()); }

    void PhysicsStep() override;
    void BehaviourRemoved(Behaviour& b) override;

    // Settings.
    Vec2 Gravity() const { return gravity_; }
    void SetGravity(Vec2 g);
    bool queriesHitTriggers = true;
    void IgnoreLayers(int a, int b, bool ignore);
    bool LayersInteract(int a, int b) const;
    LayerMask InteractingLayers(int a) const { return {a >= 0 && a < 32 ? layerMasks_[a] : 0xffffffffu}; }

    // Colliders.
    void EnableCollider(Collider& c);
    void DisableCollider(Collider& c);
    void DestroyCollider(Collider& c);
    void MarkDirty(Collider& c);
    Bounds BoundsOf(const Collider& c);
    RigidBody* AttachedBody(const Collider& c);
    bool ColliderContains(const Collider& c, Vec2 p);

    // Bodies and joints.
    physics::BodyImpl& BodyOf(RigidBody& rb);
    void EnableBody(RigidBody& rb);
    void DisableBody(RigidBody& rb);
    void DestroyBody(RigidBody& rb);
    void ApplyBodyType(RigidBody& rb);
    void EnableJoint(SpringJoint& j);
    void DisableJoint(SpringJoint& j);
    void DestroyJoint(SpringJoint& j);

    // Queries.
    RaycastHit Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask);
    int CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask,
                   std::vector<RaycastHit>* out, RaycastHit* first);
    int OverlapCircle(Vec2 center, float radius, LayerMask mask, std::vector<Collider*>* out, Collider** first);
    int OverlapBox(const Bounds& box, LayerMask mask, std::vector<Collider*>* out);
    Collider* OverlapPoint(Vec2 point, LayerMask mask);
    // Colliders on the mask's layers whose objects moved since they were last synced: synced now;
    // those on other layers wait for a query that can meet them, or the step.
    void TakeMoves(LayerMask mask) {
        if (!world_.WatchedMoves().empty()) SyncWatchedMoves(mask);
        if (pendingLayers_ & mask.bits) SyncPending(mask);
    }

    // Debug drawing.
    void Outlines(std::vector<Physics2D::DebugLine>& out, const Bounds* view);

    b2World& B2() { return b2_; }
    // The world that holds the trigger shelves: never stepped, walked only by checks of every fixture.
    b2World& IdleB2() { return shelves_.Idle(); }
    int TriggerPairCount() const { return pairs_.TriggerPairCount(); }
    // Brings the collider's fixtures and bounds up to its object's transform and fields; true when
    // anything changed.
    bool SyncCollider(physics::ColliderImpl& c);

    // b2ContactFilter, b2DestructionListener.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture*) override {}

private:
    physics::ColliderImpl& ImplOf(Collider& c);
    physics::BodyImpl* FindBody(const Collider& c, const RigidBody* except) const;
    void Attach(physics::ColliderImpl& c, const RigidBody* except = nullptr);
    void Detach(physics::ColliderImpl& c);
    void BuildLevel(physics::ColliderImpl& c, LevelPartCollider& part);
    void DestroyFixtures(physics::ColliderImpl& c);
    void UpdateMass(physics::BodyImpl& b);
    physics::Pose RelativePose(const physics::ColliderImpl& c, const physics::Pose& p) const;
    bool SyncBody(physics::BodyImpl& b);
    void SyncBodyFields(physics::BodyImpl& b);
    void WriteBack();
    void FinishMoves();
    void SyncMoved();
    void SyncWatchedMoves(LayerMask mask);
    void SyncSubtree(SceneObject& o, LayerMask mask);
    void SyncPending(LayerMask mask);
    void Watch(physics::ColliderImpl& c);
    void Shelve(physics::ColliderImpl& c);
    void SuitBody(physics::ColliderImpl& c);
    // c's shape moved or changed: bump its version and list it for the trigger pass.
    void Touch(physics::ColliderImpl& c);
    void Unlist(physics::ColliderImpl& c);
    void LinkToObject(physics::ColliderImpl& c);
    void UnlinkFromObject(physics::ColliderImpl& c);

    World& world_;
    b2World b2_;
    Vec2 gravity_{0, -9.81f};
    uint32_t layerMasks_[32];
    uint32_t nextSerial_ = 0;
    uint32_t step_ = 0;
    bool levelChanged_ = false;
    bool proxiesPending_ = false;  // level proxies made since Box2D's last step

    std::vector<physics::ColliderImpl*> colliders_;   // active, moved by transforms or bodies
    std::vector<physics::ColliderImpl*> levelParts_;  // active level geometry
    std::vector<physics::BodyImpl*> bodies_;          // active
    std::vector<physics::ColliderImpl*> changed_;     // touched since the last trigger pass
    std::vector<physics::ColliderImpl*> scratch_;
    std::vector<Handle> watched_;
    std::vector<Handle> enabled_;  // colliders enabled since the last step
    // Colliders whose objects moved, waiting for a query on their layer (or the step), by layer.
    std::vector<Handle> pending_[32];
    uint32_t pendingLayers_ = 0;
    std::vector<physics::ColliderImpl*> onObject_;  // by object handle slot: its first active collider
    physics::Shelves shelves_{b2_};
    physics::JointSet joints_{b2_};
    physics::ContactPairs pairs_{*this};
    physics::PhysicsQueries queries_{*this, levelParts_};
};

}  // namespace ch
