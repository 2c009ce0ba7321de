/*
 * Answers rays, swept circles and overlaps by taking candidates from the level grid and the
 * per-layer trees, dropping those that Accept refuses and running an exact shape test on the rest.
 * Each query has the world take pending moves for its mask before it searches, and ties go to the
 * lower serial, so the order of candidates does not show in the results. The shape queries share
 * queryStamp_ and the scratch hit lists, so one must not start inside another's visit. The rest of
 * the code files each collider's proxies under its layer and under whether it moved lately, and
 * moves them over when either changes.
 */
#include "platform/physics/detail/PhysicsQueries.hpp"

#include <box2d/b2_distance.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/core/SceneObject.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/detail/FixtureBuilder.hpp"
#include "platform/physics/detail/FixtureGeometry.hpp"

namespace ch::physics {
namespace {

// The comparison in CoolQuiet is strict: a collider last moved in step 100 is still hot in step
// 130 and cools in step 131.
constexpr uint32_t kQuietSteps = 30;  // steps without motion before a collider counts as resting

}  // namespace

// Visitors of the candidates (a fixture and a child) from the level grid and the tree of the other
// colliders, so that a ray can be tested for starting inside a shape, which Box2D's own ray test
// skips.
struct RayQuery {
    PhysicsQueries* w;
    const PhysicsQueries::Tree* tree = nullptr;
    Vec2 o, d;
    float len, treeLen;
    LayerMask mask;
    ColliderImpl* best = nullptr;
    ShapeHit hit;

    // Tests run from cheap to dear: box, then layer and trigger, then the exact ray. Once there is
    // a hit, the box test reaches only as far as that hit, but boxes at exactly that distance
    // still pass, so a tie can be settled by serial.
    void Consider(const b2Fixture* f, int child, const b2AABB& aabb, ColliderImpl* c) {
        // Most candidates miss the shape's own box.
        if (!SegmentTouches(aabb, o, d, best ? hit.t : std::min(len, treeLen))) return;
        if (!w->Accept(*c, mask)) return;
        ShapeHit h;
        if (!RayFixture(f, child, o, d, len, h)) return;
        if (!best || h.t < hit.t || (h.t == hit.t && c->serial < best->serial)) {
            best = c;
            hit = h;
        }
    }
    // Box2D takes a positive result as the new maximum fraction and a negative one as "carry on
    // unchanged". A hit at 5 on a walk of length 20 returns 0.25. The child is 0 because
    // AddProxies makes one proxy per fixture, for child 0.
    float RayCastCallback(const b2RayCastInput&, int32 proxyId) {
        auto* f = static_cast<const b2Fixture*>(tree->tree.GetUserData(proxyId));
        Consider(f, 0, tree->boxes[proxyId], ImplOfFixture(f));
        // Clip the rest of the walk; never 0, which would end it before ties are seen.
        return best ? std::max(hit.t / treeLen, 1e-30f) : -1.f;
    }
};

// One visitor for the four shape queries. Sweep reads o, d, len and r; Circle reads o and r; Point
// reads o; Box reads only the polygon. The queries fill it by position, so the order of the fields
// matters.
struct ShapeQuery {
    enum Mode { Sweep, Circle, Box, Point } mode;
    PhysicsQueries* w;
    LayerMask mask;
    Vec2 o, d;
    float len = 0, r = 0;
    b2PolygonShape box;

    void Visit(const b2Fixture* f, int child, ColliderImpl* c) {
        if (!w->Accept(*c, mask)) return;
        // The stamp is set only on a hit, so a collider whose first fixture misses still has its
        // others tested.
        bool seen = c->queryStamp == w->queryStamp_;
        if (mode == Sweep) {
            ShapeHit h;
            if (!SweepFixture(f, child, o, d, len, r, h)) return;
            RaycastHit rh;
            rh.collider = c->collider;
            rh.point = h.point;
            rh.normal = h.normal;
            rh.distance = h.t;
            // A sweep of zero length can only hit by touching at its start, and has no length to
            // divide by.
            rh.fraction = len > 0 ? h.t / len : 0;
            if (!seen) {
                c->queryStamp = w->queryStamp_;
                w->castHits_.push_back({c, rh});
                return;
            }
            // Another piece of it was hit already (a level's tiles): the nearer counts.
            for (auto& kept : w->castHits_)
                if (kept.c == c) {
                    if (rh.distance < kept.hit.distance) kept.hit = rh;
                    break;
                }
            return;
        }
        // For an overlap one touching fixture is enough, so the remaining ones skip the exact
        // test.
        if (seen) return;
        bool hit = false;
        if (mode == Box) {
            // The query box already holds world coordinates, so its transform is the identity; the
            // fixture's shape is local and needs its body's transform.
            b2Transform id;
            id.SetIdentity();
            b2DistanceInput in;
            in.proxyA.Set(&box, 0);
            // With useRadii the distance is reduced by both radii. Zeroing them for the box and
            // for other shapes drops Box2D's skin, while a circle keeps its real radius.
            in.proxyA.m_radius = 0;
            in.proxyB.Set(f->GetShape(), child);
            if (f->GetType() != b2Shape::e_circle) in.proxyB.m_radius = 0;
            in.transformA = id;
            in.transformB = f->GetBody()->GetTransform();
            in.useRadii = true;
            b2SimplexCache cache;
            // An empty cache makes b2Distance start afresh; it reads this count before anything
            // else in the cache.
            cache.count = 0;
            b2DistanceOutput out;
            b2Distance(&out, &cache, &in);
            hit = out.distance <= kTouch;
        } else {
            WorldShape ws;
            ToWorld(f, child, ws);
            hit = DistanceTo(ws, o, nullptr) <= (mode == Circle ? r : 0) + kTouch;
        }
        if (hit) {
            c->queryStamp = w->queryStamp_;
            w->overlapHits_.push_back(c);
        }
    }
    void Run(const b2AABB& aabb) {
        w->ForEachNear(aabb, mask, [this](const b2Fixture* f, int child, ColliderImpl* c) { Visit(f, child, c); });
    }
};

// Hot colliders use trees 0 to 31 and resting ones 32 to 63: layer 5 gives 5 while hot and 37 at
// rest. The layer is the one from the last sync, whereas Accept reads the owner's present one.
int PhysicsQueries::TreeFor(const ColliderImpl& c) {
    // A layer out of range goes with layer 0 (no query mask holds it anyway).
    return (c.hot ? 0 : 32) + (c.layer >= 0 && c.layer < 32 ? c.layer : 0);
}

PhysicsQueries::Tree& PhysicsQueries::TreeOf(int tree) {
    if (!trees_[tree]) trees_[tree] = std::make_unique<Tree>();
    return *trees_[tree];
}

// Proxies are appended in the order of c.fixtures, and MoveProxies relies on proxies[k] belonging
// to fixtures[k]. The list must be empty on entry, because its whole size is added to the tree's
// count.
void PhysicsQueries::AddProxies(ColliderImpl& c) {
    c.proxyTree = static_cast<int8_t>(TreeFor(c));
    Tree& t = TreeOf(c.proxyTree);
    for (b2Fixture* f : c.fixtures) {
        const b2AABB box = FixtureBox(f, 0);
        const int id = t.tree.CreateProxy(box, f);
        // Boxes are indexed by proxy id, with room to spare so that growth is rare: id 0 makes 16
        // entries, id 16 makes 48.
        if (static_cast<size_t>(id) >= t.boxes.size()) t.boxes.resize(static_cast<size_t>(id) * 2 + 16);
        t.boxes[id] = box;
        c.proxies.push_back(id);
    }
    t.count += c.proxies.size();
    // ForEachTree dereferences every tree whose bit is set, so a bit goes on only for a tree that
    // exists and holds something.
    if (t.count) usedTrees_ |= uint64_t{1} << c.proxyTree;
}

// Works on the stored proxyTree, not on TreeFor: the layer or hot flag may have changed since
// filing, and the ids mean something only in the tree that gave them out.
void PhysicsQueries::RemoveProxies(ColliderImpl& c) {
    Tree& t = TreeOf(c.proxyTree);
    for (int id : c.proxies) t.tree.DestroyProxy(id);
    t.count -= c.proxies.size();
    if (!t.count) usedTrees_ &= ~(uint64_t{1} << c.proxyTree);
    c.proxies.clear();
}

// A collider without proxies is left alone; AddProxies picks the right tree when its fixtures are
// built.
void PhysicsQueries::Refile(ColliderImpl& c) {
    if (c.proxies.empty() || c.proxyTree == TreeFor(c)) return;
    RemoveProxies(c);
    AddProxies(c);
}

// Box2D leaves its tree as it is while the fattened box still fits, and uses the displacement to
// stretch a new one ahead of the motion. The exact box is stored every time, since the candidate
// filters compare against it.
void PhysicsQueries::MoveProxies(ColliderImpl& c, Vec2 displacement) {
    Tree& t = TreeOf(c.proxyTree);
    for (size_t k = 0; k < c.proxies.size(); ++k) {
        const int id = c.proxies[k];
        t.boxes[id] = FixtureBox(c.fixtures[k], 0);
        t.tree.MoveProxy(id, t.boxes[id], B(displacement));
    }
}

// Rebuilding waits until a search needs the grid, so a run of level changes costs one rebuild. It
// must come before the grid's layers or cells are read.
void PhysicsQueries::Index() {
    if (grid_.Dirty()) grid_.Rebuild(levelParts_);
}

// The flag lets the first box replace the initial zero one, which would otherwise pull the world's
// origin into the extent. The extent never shrinks.
void PhysicsQueries::GrowExtent(const Bounds& b) {
    if (!hasExtent_) {
        extent_ = b;
        hasExtent_ = true;
        return;
    }
    extent_.min = {std::min(extent_.min.x, b.min.x), std::min(extent_.min.y, b.min.y)};
    extent_.max = {std::max(extent_.max.x, b.max.x), std::max(extent_.max.y, b.max.y)};
}

// Long rays are cut at the farthest corner of the extent plus 1. From (0, 0) with an extent of
// (-30, -10) to (40, 20), that is sqrt(40² + 20²) + 1, about 45.7. The lower limit keeps the
// result above zero, as Raycast divides by it.
float PhysicsQueries::ClipLength(Vec2 origin, float length) const {
    // The broadphase walk needs a finite segment; nothing lies beyond what was ever built.
    if (length <= 1000) return std::max(length, 1e-3f);
    float reach = 1;
    if (hasExtent_) {
        float dx = std::max(std::fabs(origin.x - extent_.min.x), std::fabs(origin.x - extent_.max.x));
        float dy = std::max(std::fabs(origin.y - extent_.min.y), std::fabs(origin.y - extent_.max.y));
        reach = std::sqrt(dx * dx + dy * dy) + 1;
    }
    return std::max(std::min(length, reach), 1e-3f);
}

// The hot flag has to be set before Refile, because TreeFor reads it. A collider already hot only
// has its step renewed, so its proxies stay where they are.
void PhysicsQueries::MarkHot(ColliderImpl& c) {
    if (!c.hot) {
        c.hot = true;
        c.hotIndex = hot_.size();
        hot_.push_back({&c, step_});
        Refile(c);
    } else {
        hot_[c.hotIndex].movedStep = step_;
    }
}

// Removal by swapping in the last entry, whose hotIndex is corrected. The proxies stay in the hot
// tree: a caller that keeps the collider has to call Refile afterwards, as CoolQuiet does.
void PhysicsQueries::Cool(ColliderImpl& c) {
    if (!c.hot) return;
    size_t k = c.hotIndex;
    hot_[k] = hot_.back();
    hot_[k].c->hotIndex = k;
    hot_.pop_back();
    c.hot = false;
}

// Reads the layer and trigger flag from the live objects, so a change counts at once even if the
// trees still file the collider by its old layer.
bool PhysicsQueries::Accept(const ColliderImpl& c, LayerMask mask) const {
    const Collider& col = *c.collider;
    return mask.Contains(col.Owner().layer) && (world_.queriesHitTriggers || !col.isTrigger);
}

RaycastHit PhysicsQueries::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    RaycastHit out;
    float sq = direction.SqrLength();
    float dl = sq == 1 ? 1.f : std::sqrt(sq);  // characters cast along the axes
    // Written as negations so that a NaN distance or direction also ends up here.
    if (!(distance > 0) || !(dl > 1e-12f)) {
        // No length or no direction: whatever contains the origin.
        if (Collider* c = OverlapPoint(origin, mask)) {
            out.collider = c;
            out.point = origin;
            out.normal = dl > 1e-12f ? -direction / dl : Vec2{};
        }
        return out;
    }
    world_.TakeMoves(mask);
    Index();
    Vec2 d = dl == 1 ? direction : direction / dl;
    float treeLen = ClipLength(origin, distance);
    // Two lengths are kept: the exact tests use the full distance, while the walks through grid
    // and trees use the clipped, finite one.
    RayQuery q{this, nullptr, origin, d, distance, treeLen, mask};
    // The grid goes first, so a wall hit there shortens the tree walks. The walk stops only when
    // the hit is strictly nearer than the distance covered: at exactly t, an item of the next
    // piece could still tie.
    if (grid_.Layers() & mask.bits)
        grid_.Ray(
            origin, d, treeLen,
            [&](const LevelGrid::Item& it) { q.Consider(it.fixture, it.child, it.aabb, it.collider); },
            [&](float t) { return q.best && q.hit.t < t; });
    ForEachTree(mask, [&](Tree& t) {
        b2RayCastInput in;
        in.p1 = B(origin);
        in.p2 = B(origin + d * treeLen);
        // The best hit so far carries over from tree to tree: with a hit at 5 of 20, the next walk
        // starts out limited to 0.25.
        in.maxFraction = q.best ? std::max(q.hit.t / treeLen, 1e-30f) : 1.f;
        q.tree = &t;
        t.tree.RayCast(&q, in);
    });
    if (!q.best) return out;
    out.collider = q.best->collider;
    out.point = q.hit.point;
    out.normal = q.hit.normal;
    out.distance = q.hit.t;
    out.fraction = std::isfinite(distance) ? q.hit.t / distance : 0.f;
    return out;
}

// Reports one hit per collider, its nearest, and returns their number. Both out and first may be
// null; first gets an empty hit when nothing was struck.
int PhysicsQueries::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask,
                               std::vector<RaycastHit>* out, RaycastHit* first) {
    world_.TakeMoves(mask);
    if (out) out->clear();
    castHits_.clear();
    ++queryStamp_;
    float dl = direction.Length();
    Vec2 d = dl > 1e-12f ? direction / dl : Vec2{};
    // Without a length or direction the cast becomes a test of the circle standing at the origin.
    if (!(distance > 0) || !(dl > 1e-12f)) distance = 0;
    float r = std::max(radius, 0.f);
    float reach = distance > 0 ? ClipLength(origin, distance) : 0.f;
    Vec2 end = origin + d * reach;
    // Box around the whole sweep: from (0, 0) to (3, 4) with radius 1 it spans (-1, -1) to (4, 5).
    // On a diagonal it also takes in corners the circle never reaches, which SweepFixture rejects.
    b2AABB box;
    box.lowerBound = {std::min(origin.x, end.x) - r, std::min(origin.y, end.y) - r};
    box.upperBound = {std::max(origin.x, end.x) + r, std::max(origin.y, end.y) + r};
    ShapeQuery q{ShapeQuery::Sweep, this, mask, origin, d, distance, r, {}};
    q.Run(box);
    std::sort(castHits_.begin(), castHits_.end(), [](const CastHit& x, const CastHit& y) {
        if (x.hit.distance != y.hit.distance) return x.hit.distance < y.hit.distance;
        return x.c->serial < y.c->serial;
    });
    if (first) *first = castHits_.empty() ? RaycastHit{} : castHits_.front().hit;
    if (out)
        for (auto& h : castHits_) out->push_back(h.hit);
    return static_cast<int>(castHits_.size());
}

// A negative radius counts as 0. Results come in order of serial, so first is the collider with
// the lowest serial, not the nearest one.
int PhysicsQueries::OverlapCircle(Vec2 center, float radius, LayerMask mask, std::vector<Collider*>* out,
                                  Collider** first) {
    world_.TakeMoves(mask);
    if (out) out->clear();
    overlapHits_.clear();
    ++queryStamp_;
    float r = std::max(radius, 0.f);
    b2AABB box;
    box.lowerBound = {center.x - r, center.y - r};
    box.upperBound = {center.x + r, center.y + r};
    ShapeQuery q{ShapeQuery::Circle, this, mask, center, {}, 0, r, {}};
    q.Run(box);
    std::sort(overlapHits_.begin(), overlapHits_.end(), [](auto* x, auto* y) { return x->serial < y->serial; });
    if (first) *first = overlapHits_.empty() ? nullptr : overlapHits_.front()->collider;
    if (out)
        for (auto* c : overlapHits_) out->push_back(c->collider);
    return static_cast<int>(overlapHits_.size());
}

int PhysicsQueries::OverlapBox(const Bounds& box, LayerMask mask, std::vector<Collider*>* out) {
    world_.TakeMoves(mask);
    if (out) out->clear();
    overlapHits_.clear();
    ++queryStamp_;
    // The corners may be given in either order; the polygon and the search box below need the true
    // minimum and maximum.
    Vec2 lo{std::min(box.min.x, box.max.x), std::min(box.min.y, box.max.y)};
    Vec2 hi{std::max(box.min.x, box.max.x), std::max(box.min.y, box.max.y)};
    ShapeQuery q{ShapeQuery::Box, this, mask, {}, {}, 0, 0, {}};
    // A flat box still needs a proper polygon for the distance test.
    if (hi.x - lo.x < kMinSize || hi.y - lo.y < kMinSize) {
        // Only the axis that is too thin grows, evenly about the centre; SetAsBox takes half
        // sizes.
        Vec2 c = (lo + hi) * 0.5f, h{std::max(hi.x - lo.x, kMinSize) * 0.5f, std::max(hi.y - lo.y, kMinSize) * 0.5f};
        q.box.SetAsBox(h.x, h.y, B(c), 0);
    } else {
        // The corners in the order b2PolygonShape::Set gives them (the distance test reads only
        // the corners), without its hull search.
        q.box.m_count = 4;
        q.box.m_vertices[0] = {hi.x, lo.y};
        q.box.m_vertices[1] = B(hi);
        q.box.m_vertices[2] = {lo.x, hi.y};
        q.box.m_vertices[3] = B(lo);
        q.box.m_normals[0] = {1, 0};
        q.box.m_normals[1] = {0, 1};
        q.box.m_normals[2] = {-1, 0};
        q.box.m_normals[3] = {0, -1};
        q.box.m_centroid = B((lo + hi) * 0.5f);
    }
    b2AABB aabb;
    aabb.lowerBound = B(lo);
    aabb.upperBound = B(hi);
    q.Run(aabb);
    std::sort(overlapHits_.begin(), overlapHits_.end(), [](auto* x, auto* y) { return x->serial < y->serial; });
    if (out)
        for (auto* c : overlapHits_) out->push_back(c->collider);
    return static_cast<int>(overlapHits_.size());
}

// Only the lowest serial is wanted, so a single pass replaces the sort. Returns null when nothing
// contains the point.
Collider* PhysicsQueries::OverlapPoint(Vec2 point, LayerMask mask) {
    world_.TakeMoves(mask);
    overlapHits_.clear();
    ++queryStamp_;
    b2AABB box;
    box.lowerBound = {point.x - kTouch, point.y - kTouch};
    box.upperBound = {point.x + kTouch, point.y + kTouch};
    ShapeQuery q{ShapeQuery::Point, this, mask, point, {}, 0, 0, {}};
    q.Run(box);
    ColliderImpl* best = nullptr;
    for (auto* c : overlapHits_)
        if (!best || c->serial < best->serial) best = c;
    return best ? best->collider : nullptr;
}

// Appends to out without clearing it. Accept is not consulted, so triggers are drawn even when
// queries are set to ignore them. With a view, candidates come from the same search as the queries
// and the two lists go unused.
void PhysicsQueries::Outlines(std::vector<Physics2D::DebugLine>& out, const Bounds* view,
                              const std::vector<ColliderImpl*>& colliders,
                              const std::vector<ColliderImpl*>& levelParts) {
    world_.TakeMoves(LayerMask::All());
    auto emit = [&](const b2Fixture* f) {
        const ColliderImpl* c = ImplOfFixture(f);
        Color color = c->kind == ShapeKind::Level ? Color{0.3f, 0.6f, 1, 1}
                      : c->trigger                ? Color{1, 0.9f, 0.1f, 1}
                                                  : Color{0.2f, 1, 0.3f, 1};
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            WorldShape w;
            ToWorld(f, child, w);
            if (w.type == b2Shape::e_circle) {
                constexpr int kSegments = 16;
                // Sixteen chords of about 0.39 radians each, the last one ending where the first
                // began.
                for (int k = 0; k < kSegments; ++k) {
                    float a0 = 6.2831853f * k / kSegments, a1 = 6.2831853f * (k + 1) / kSegments;
                    out.push_back({w.v[0] + Vec2{std::cos(a0), std::sin(a0)} * w.radius,
                                   w.v[0] + Vec2{std::cos(a1), std::sin(a1)} * w.radius, color});
                }
            } else if (w.type == b2Shape::e_edge) {
                out.push_back({w.v[0], w.v[1], color});
            } else {
                // The remainder closes the outline: with 4 corners, k = 3 joins corner 3 to corner
                // 0.
                for (int k = 0; k < w.count; ++k) out.push_back({w.v[k], w.v[(k + 1) % w.count], color});
            }
        }
    };
    if (view) {
        b2AABB box;
        box.lowerBound = B(view->min);
        box.upperBound = B(view->max);
        // Emit already draws all children of a fixture, so a call for each child would repeat its
        // lines.
        ForEachNear(box, LayerMask::All(), [&](const b2Fixture* f, int child, ColliderImpl*) {
            if (child == 0) emit(f);
        });
        return;
    }
    for (ColliderImpl* c : colliders)
        for (b2Fixture* f : c->fixtures) emit(f);
    for (ColliderImpl* c : levelParts)
        for (b2Body* b : c->levelBodies)
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) emit(f);
}

// Also sets the step that MarkHot records from here on. Colliders are appended to cooled, which is
// not cleared.
void PhysicsQueries::CoolQuiet(uint32_t step, std::vector<ColliderImpl*>& cooled) {
    step_ = step;
    for (size_t k = 0; k < hot_.size();) {
        ColliderImpl& c = *hot_[k].c;
        // Unsigned subtraction stays right when the step counter wraps: from 4294967294 to 1 is 3
        // steps.
        if (step - hot_[k].movedStep > kQuietSteps) {
            cooled.push_back(&c);
            // Cool has to come before Refile, which picks the tree by the hot flag. The index
            // stays put so that the entry swapped in is checked too.
            Cool(c);  // the last entry moved into slot k
            Refile(c);
            continue;
        }
        ++k;
    }
}

}  // namespace ch::physics
