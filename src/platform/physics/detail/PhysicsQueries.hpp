#pragma once
// Ray casts, circle casts and overlaps over the broadphase, with exact shape tests; results are
// sorted by distance, then by collider creation, so that they never depend on tree order. Keeps
// the colliders that moved lately ("hot") in trees apart from those that rest.
#include <box2d/box2d.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Layers.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/physics/Physics2D.hpp"
#include "platform/physics/detail/ColliderImpl.hpp"
#include "platform/physics/detail/FixtureGeometry.hpp"
#include "platform/physics/detail/LevelGrid.hpp"

namespace ch {

class PhysicsWorld;

namespace physics {

class PhysicsQueries final {
public:
    PhysicsQueries(PhysicsWorld& world, const std::vector<ColliderImpl*>& levelParts)
        : world_(world), levelParts_(levelParts) {}

    RaycastHit Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask);
    int CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask,
                   std::vector<RaycastHit>* out, RaycastHit* first);
    int OverlapCircle(Vec2 center, float radius, LayerMask mask, std::vector<Collider*>* out, Collider** first);
    int OverlapBox(const Bounds& box, LayerMask mask, std::vector<Collider*>* out);
    Collider* OverlapPoint(Vec2 point, LayerMask mask);
    // Every fixture's outline (or those in view).
    void Outlines(std::vector<Physics2D::DebugLine>& out, const Bounds* view,
                  const std::vector<ColliderImpl*>& colliders, const std::vector<ColliderImpl*>& levelParts);

    // c moved or changed (or was made): it counts as moving for the next few steps.
    void MarkHot(ColliderImpl& c);
    // c's synced layer changed: its proxies go to that layer's tree.
    void LayerChanged(ColliderImpl& c) { Refile(c); }
    void Cool(ColliderImpl& c);
    // Once a step: colliders that stood still long enough leave the hot list, into cooled.
    void CoolQuiet(uint32_t step, std::vector<ColliderImpl*>& cooled);
    // What queries and the trigger pass search: the level's fixtures in a grid (rebuilt when the
    // level changed), the others in trees of their own that follow their moves, by layer (as of
    // their last sync) and apart for those that moved lately and those that rest, so that a
    // query on some layers walks past neither the characters nor the thousands of waiting
    // pickups of other layers.
    void AddProxies(ColliderImpl& c);                      // its fixtures were built
    void RemoveProxies(ColliderImpl& c);                   // they are about to go
    void MoveProxies(ColliderImpl& c, Vec2 displacement);  // its body moved
    void LevelChanged() { grid_.MarkDirty(); }
    // Calls visit(fixture, child, collider) for candidates whose boxes touch box: every fixture
    // on the mask's layers whose exact test against something in box could pass, and some more.
    template <class Visit>
    void ForEachNear(const b2AABB& box, LayerMask mask, Visit&& visit);
    // Everything ever built lies in this box: rays need not walk past it.
    void GrowExtent(const Bounds& b);

private:
    void Index();
    float ClipLength(Vec2 origin, float length) const;
    bool Accept(const ColliderImpl& c, LayerMask mask) const;

    PhysicsWorld& world_;
    const std::vector<ColliderImpl*>& levelParts_;
    LevelGrid grid_;
    struct Tree {
        b2DynamicTree tree;
        std::vector<b2AABB> boxes;  // by proxy: the fixture's own box (the tree holds a fattened one)
        size_t count = 0;
    };
    // Trees 0-31 hold the lately moved colliders of each layer, 32-63 the resting ones; made
    // when first needed.
    std::unique_ptr<Tree> trees_[64];
    uint64_t usedTrees_ = 0;  // trees that hold proxies
    static int TreeFor(const ColliderImpl& c);
    Tree& TreeOf(int tree);
    // Moves c's proxies to the tree its layer and motion call for now.
    void Refile(ColliderImpl& c);
    template <class Fn>
    void ForEachTree(LayerMask mask, Fn&& fn);
    uint32_t queryStamp_ = 0;
    Bounds extent_{{0, 0}, {0, 0}};
    bool hasExtent_ = false;
    struct Hot {
        ColliderImpl* c;
        uint32_t movedStep;
    };
    std::vector<Hot> hot_;
    uint32_t step_ = 0;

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

template <class Visit>
void PhysicsQueries::ForEachNear(const b2AABB& box, LayerMask mask, Visit&& visit) {
    Index();
    if (grid_.Layers() & mask.bits)
        grid_.Query(box, [&](const LevelGrid::Item& it) { visit(it.fixture, it.child, it.collider); });
    constexpr float kMargin = 1e-3f;  // more than the exact tests' tolerances
    b2AABB wide;
    wide.lowerBound = box.lowerBound - b2Vec2(kMargin, kMargin);
    wide.upperBound = box.upperBound + b2Vec2(kMargin, kMargin);
    struct Walk {
        const Tree* t;
        const b2AABB* box;
        Visit* fn;
        bool QueryCallback(int32 id) {
            // The tree matched a fattened box: only those whose own box touches.
            if (!b2TestOverlap(t->boxes[id], *box)) return true;
            auto* f = static_cast<const b2Fixture*>(t->tree.GetUserData(id));
            (*fn)(f, 0, ImplOfFixture(f));
            return true;
        }
    };
    ForEachTree(mask, [&](Tree& t) {
        Walk walk{&t, &wide, &visit};
        t.tree.Query(&walk, box);
    });
}

template <class Fn>
void PhysicsQueries::ForEachTree(LayerMask mask, Fn&& fn) {
    for (uint64_t trees = usedTrees_ & (uint64_t{mask.bits} | uint64_t{mask.bits} << 32); trees; trees &= trees - 1)
        fn(*trees_[std::countr_zero(trees)]);
}

}  // namespace physics
}  // namespace ch
