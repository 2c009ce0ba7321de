#pragma once
// Ray casts, circle casts and overlaps over the broadphase, with exact shape tests; results are
// sorted by distance, then by collider creation, so that they never depend on tree order. Keeps
// the colliders that moved lately ("hot") to sync them before a query sees them.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "platform/core/Layers.hpp"
#include "platform/physics/Physics2D.hpp"
#include "platform/physics/detail/ColliderImpl.hpp"

namespace ch {

class PhysicsWorld;

namespace physics {

class PhysicsQueries final {
public:
    PhysicsQueries(PhysicsWorld& world, b2World& b2) : world_(world), b2_(b2) {}

    RaycastHit Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask);
    int CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask,
                   std::vector<RaycastHit>* out, RaycastHit* first);
    int OverlapCircle(Vec2 center, float radius, LayerMask mask, std::vector<Collider*>* out, Collider** first);
    int OverlapBox(const Bounds& box, LayerMask mask, std::vector<Collider*>* out);
    Collider* OverlapPoint(Vec2 point, LayerMask mask);
    // Every fixture's outline (or those in view).
    void Outlines(std::vector<Physics2D::DebugLine>& out, const Bounds* view,
                  const std::vector<ColliderImpl*>& colliders, const std::vector<ColliderImpl*>& levelParts);

    // c moved: sync it before queries on its layer for the next few steps.
    void MarkHot(ColliderImpl& c);
    void Cool(ColliderImpl& c);
    // Once a step: colliders that stood still long enough leave the hot list.
    void CoolQuiet();
    // Everything ever built lies in this box: rays need not walk past it.
    void GrowExtent(const Bounds& b);

private:
    void SyncHot(LayerMask mask);
    float ClipLength(Vec2 origin, float length) const;
    bool Accept(const ColliderImpl& c, LayerMask mask) const;

    PhysicsWorld& world_;
    b2World& b2_;
    uint32_t queryStamp_ = 0;
    Bounds extent_{{0, 0}, {0, 0}};
    bool hasExtent_ = false;
    struct Hot {
        ColliderImpl* c;
        uint32_t layerBit;
    };
    std::vector<Hot> hot_;    // moved lately: synced before queries on their layer
    uint32_t hotLayers_ = 0;  // layers with an entry in hot_ (may hold stale bits until the next step)

    // Scratch kept between calls so that queries do not allocate.
    struct CastHit {
        ColliderImpl* c;
        RaycastHit hit;
    };
    std::vector<CastHit> castHits_;
    std::vector<ColliderImpl*> overlapHits_;

    friend struct RayQuery;
    friend struct ShapeQuery;
};

}  // namespace physics
}  // namespace ch
