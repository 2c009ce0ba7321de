#pragma once
// The per-world physics state over Box2D: bodies and fixtures for the colliders, the sync with
// transforms, the queries, and the trigger and contact pairs. Private to the physics folder (and
// its tests and benchmarks); game code sees Collider, RigidBody and Physics2D only.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics2D.hpp"
#include "platform/physics/RigidBody.hpp"

namespace ch {

class LevelPartCollider;

namespace physics {

// World pose of a scene object as the physics layer sees it.
struct Pose {
    Vec2 pos;
    float rot = 0;  // degrees
    Vec2 scale{1, 1};
    bool operator==(const Pose&) const = default;
};

enum class ShapeKind : uint8_t { None, Box, Circle, Polygon, Edge, Level };

struct BodyImpl;

struct ColliderImpl {
    Collider* collider = nullptr;
    uint32_t serial = 0;  // creation order, for stable query results
    ShapeKind kind = ShapeKind::None;
    bool active = false;  // enabled: its fixtures exist
    bool dirty = false;
    b2Body* body = nullptr;         // the body carrying the fixtures
    bool ownBody = false;           // a static body made for this collider alone
    BodyImpl* attached = nullptr;   // the RigidBody carrying it
    std::vector<b2Fixture*> fixtures;
    std::vector<b2Body*> levelBodies;    // level geometry: its static body
    // What the fixtures were built from, to notice changes.
    Pose pose;                      // world pose of the object at the last sync
    Pose rel;                       // pose of the object in the body's frame
    Vec2 offset, size;
    float radius = 0;
    std::vector<Vec2> points;
    std::vector<std::vector<Vec2>> pieces;  // convex pieces of a polygon's points
    bool trigger = false;
    int layer = 0;
    Bounds bounds;
    uint32_t version = 1;      // bumps whenever the shape moves or changes
    uint32_t seenVersion = 0;  // as seen by the last trigger pass
    uint32_t movedStep = 0;
    uint32_t queryStamp = 0;   // dedup within one query
    uint32_t queryIndex = 0;
    uint32_t quietSteps = 0;
    bool hot = false;          // synced before every query
    size_t hotIndex = 0;
    size_t listIndex = SIZE_MAX;
    std::vector<int> pairs;
};

struct BodyImpl {
    RigidBody* rb = nullptr;
    b2Body* body = nullptr;
    Pose written;  // the pose the object had when we last moved the body or the object
    b2Vec2 lastPos{0, 0};
    float lastAngle = 0;
    // Values applied to the body, to notice field changes.
    BodyType type = BodyType::Dynamic;
    float mass = 1, linearDrag = 0, angularDrag = 0, gravityScale = 1;
    bool freezeRotation = false;
    LayerMask collidesWith = LayerMask::All();
    std::vector<ColliderImpl*> colliders;
    Vec2 velocity;  // kept while there is no body
    float angularVelocity = 0;
    bool moving = false;  // MovePosition pending
    Vec2 moveTarget;
    b2Vec2 keptVelocity{0, 0};
    size_t listIndex = SIZE_MAX;
};

struct JointImpl {
    SpringJoint* joint = nullptr;
    b2DistanceJoint* b2 = nullptr;
    bool wanted = false;
    bool measured = false;
    size_t listIndex = SIZE_MAX;
};

}  // namespace physics

class PhysicsWorld final : public WorldModule, public b2ContactFilter, public b2DestructionListener {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    // The module of the last world asked for is kept, so that a query costs no map lookup; it is
    // forgotten when that module goes, so a new World at the same address cannot see a dead one.
    static PhysicsWorld& Of(World& world) { return cachedWorld_ == &world ? *cachedModule_ : Find(world); }
    static PhysicsWorld& Current() { return Of(World::Current()); }

    void BeginFrame() override;
    void PhysicsStep() override;
    void BehaviourRemoved(Behaviour& b) override;

    // Settings.
    Vec2 Gravity() const { return gravity_; }
    void SetGravity(Vec2 g);
    bool queriesHitTriggers = true;
    bool debugDraw = false;
    void IgnoreLayers(int a, int b, bool ignore);
    bool LayersInteract(int a, int b) const;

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
    int CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask, std::vector<RaycastHit>* out,
                   RaycastHit* first);
    int OverlapCircle(Vec2 center, float radius, LayerMask mask, std::vector<Collider*>* out, Collider** first);
    int OverlapBox(const Bounds& box, LayerMask mask, std::vector<Collider*>* out);
    Collider* OverlapPoint(Vec2 point, LayerMask mask);
    void SyncAll();

    // Debug drawing.
    std::vector<Physics2D::DebugLine> lines;
    void Outlines(std::vector<Physics2D::DebugLine>& out, const Bounds* view);

    b2World& B2() { return b2_; }
    int TriggerPairCount() const { return static_cast<int>(triggerPairs_.size()); }

    // b2ContactFilter, b2DestructionListener.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture*) override {}

private:
    struct Pair {
        physics::ColliderImpl* a = nullptr;  // the lower serial
        physics::ColliderImpl* b = nullptr;
        uint32_t seen = 0;                   // last step it was found touching
        uint32_t generation = 0;
        bool trigger = true;
        bool fresh = false;                  // found this step for the first time
        bool entered = false;                // its enter went out
        bool live = false;
        size_t listIndex = 0;
    };
    enum class EventKind : uint8_t { Exit, Enter, Stay };
    struct Event {
        EventKind kind;
        bool trigger;
        int pair;
        uint32_t generation;
        uint32_t serialA, serialB;
        Ref<Collider> a, b;
        Ref<SceneObject> bodyA, bodyB;  // objects of parent bodies carrying a or b
    };

    static PhysicsWorld& Find(World& world);
    static inline World* cachedWorld_ = nullptr;
    static inline PhysicsWorld* cachedModule_ = nullptr;

    physics::ColliderImpl& ImplOf(Collider& c);
    physics::JointImpl& JointOf(SpringJoint& j);
    physics::BodyImpl* FindBody(const Collider& c, const RigidBody* except) const;
    void Attach(physics::ColliderImpl& c, const RigidBody* except = nullptr);
    void Detach(physics::ColliderImpl& c);
    void BuildFixtures(physics::ColliderImpl& c);
    void BuildLevel(physics::ColliderImpl& c, LevelPartCollider& part);
    void DestroyFixtures(physics::ColliderImpl& c);
    void UpdateMass(physics::BodyImpl& b);
    void ReadShape(physics::ColliderImpl& c);
    bool ShapeChanged(const physics::ColliderImpl& c) const;
    physics::Pose RelativePose(const physics::ColliderImpl& c, const physics::Pose& p) const;
    Bounds ComputeBounds(const Collider& c, physics::ShapeKind kind) const;
    bool SyncCollider(physics::ColliderImpl& c);
    bool SyncBody(physics::BodyImpl& b);
    void SyncBodyFields(physics::BodyImpl& b);
    void SyncHot(LayerMask mask);
    void MarkHot(physics::ColliderImpl& c);
    void Cool(physics::ColliderImpl& c);
    void SyncJoint(physics::JointImpl& j);
    void WriteBack();
    void FinishMoves();
    void GrowExtent(const Bounds& b);
    float ClipLength(Vec2 origin, float length) const;
    bool Accept(const physics::ColliderImpl& c, LayerMask mask) const;

    int FindPair(physics::ColliderImpl* a, physics::ColliderImpl* b, bool trigger) const;
    int NewPair(physics::ColliderImpl* a, physics::ColliderImpl* b, bool trigger);
    void FreePair(int id);
    void EndPairs(physics::ColliderImpl& c);
    void PushEvent(EventKind kind, int pair);
    void ContactPass();
    void TriggerPass();
    void QueryTriggers(physics::ColliderImpl& m);
    void Dispatch();
    void Deliver(const Event& e);
    bool EventAlive(const Event& e) const;
    void Notify(const Event& e, Collider& self, const Ref<SceneObject>& body, const Ref<Collider>& other);
    void NotifyObject(const Event& e, SceneObject& obj, const Ref<Collider>& other);

    b2World b2_;
    b2Body* ground_ = nullptr;  // anchor for joints held to a world point
    Vec2 gravity_{0, -9.81f};
    uint32_t layerMasks_[32];
    uint32_t nextSerial_ = 0;
    uint32_t step_ = 0;
    uint32_t queryStamp_ = 0;
    Bounds extent_{{0, 0}, {0, 0}};
    bool hasExtent_ = false;
    bool levelChanged_ = false;
    bool proxiesPending_ = false;  // level proxies made since Box2D's last step

    std::vector<physics::ColliderImpl*> colliders_;  // active, moved by transforms or bodies
    std::vector<physics::ColliderImpl*> levelParts_; // active level geometry
    std::vector<physics::BodyImpl*> bodies_;         // active
    std::vector<physics::JointImpl*> joints_;        // enabled
    struct Hot {
        physics::ColliderImpl* c;
        uint32_t layerBit;
    };
    std::vector<Hot> hot_;  // moved lately: synced before queries on their layer
    uint32_t hotLayers_ = 0;  // layers with an entry in hot_ (may hold stale bits until the next step)

    std::vector<Pair> pairs_;
    std::vector<int> freePairs_;
    std::vector<int> triggerPairs_;
    std::vector<int> contactPairs_;
    std::vector<Event> events_;
    bool dispatching_ = false;

    // Scratch kept between calls so that queries and steps do not allocate.
    std::vector<physics::ColliderImpl*> moved_;
    std::vector<Handle> notifyList_;
    struct CastHit {
        physics::ColliderImpl* c;
        RaycastHit hit;
    };
    std::vector<CastHit> castHits_;
    std::vector<physics::ColliderImpl*> overlapHits_;
    std::vector<Vec2> worldPoints_;

    friend struct RayQuery;
    friend struct ShapeQuery;
    friend struct TriggerQuery;
};

}  // namespace ch
