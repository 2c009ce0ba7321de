#include "platform/physics/detail/PhysicsQueries.hpp"

#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/detail/FixtureBuilder.hpp"
#include "platform/physics/detail/FixtureGeometry.hpp"

namespace ch::physics {
namespace {

constexpr uint32_t kQuietSteps = 30;  // steps without motion before a collider leaves the per-query sync

}  // namespace

// Broadphase visitors: they see proxies (a fixture and a child), so that a ray can be tested for
// starting inside a shape before Box2D's own ray test, which skips that case.
struct RayQuery {
    PhysicsQueries* w;
    const b2BroadPhase* bp;
    Vec2 o, d;
    float len, treeLen;
    LayerMask mask;
    ColliderImpl* best = nullptr;
    ShapeHit hit;

    float RayCastCallback(const b2RayCastInput&, int32 proxyId) {
        auto* proxy = static_cast<b2FixtureProxy*>(bp->GetUserData(proxyId));
        // The tree matched the fattened box; most candidates miss the shape's own box.
        if (!SegmentTouches(proxy->aabb, o, d, best ? hit.t : std::min(len, treeLen))) return -1.f;
        ColliderImpl* c = ImplOfFixture(proxy->fixture);
        if (!w->Accept(*c, mask)) return -1.f;
        ShapeHit h;
        if (!RayFixture(proxy->fixture, proxy->childIndex, o, d, len, h)) return -1.f;
        if (!best || h.t < hit.t || (h.t == hit.t && c->serial < best->serial)) {
            best = c;
            hit = h;
        }
        // Clip the rest of the walk; never 0, which would end it before ties are seen.
        return std::max(hit.t / treeLen, 1e-30f);
    }
};

struct ShapeQuery {
    enum Mode { Sweep, Circle, Box, Point } mode;
    PhysicsQueries* w;
    const b2BroadPhase* bp;
    LayerMask mask;
    Vec2 o, d;
    float len = 0, r = 0;
    b2PolygonShape box;

    bool QueryCallback(int32 proxyId) {
        auto* proxy = static_cast<b2FixtureProxy*>(bp->GetUserData(proxyId));
        ColliderImpl* c = ImplOfFixture(proxy->fixture);
        if (!w->Accept(*c, mask)) return true;
        bool seen = c->queryStamp == w->queryStamp_;
        if (mode == Sweep) {
            ShapeHit h;
            if (!SweepFixture(proxy->fixture, proxy->childIndex, o, d, len, r, h)) return true;
            RaycastHit rh;
            rh.collider = c->collider;
            rh.point = h.point;
            rh.normal = h.normal;
            rh.distance = h.t;
            rh.fraction = len > 0 ? h.t / len : 0;
            if (!seen) {
                c->queryStamp = w->queryStamp_;
                c->queryIndex = static_cast<uint32_t>(w->castHits_.size());
                w->castHits_.push_back({c, rh});
            } else if (rh.distance < w->castHits_[c->queryIndex].hit.distance) {
                w->castHits_[c->queryIndex].hit = rh;
            }
            return true;
        }
        if (seen) return true;
        bool hit = false;
        if (mode == Box) {
            b2Transform id;
            id.SetIdentity();
            b2DistanceInput in;
            in.proxyA.Set(&box, 0);
            in.proxyA.m_radius = 0;
            in.proxyB.Set(proxy->fixture->GetShape(), proxy->childIndex);
            if (proxy->fixture->GetType() != b2Shape::e_circle) in.proxyB.m_radius = 0;
            in.transformA = id;
            in.transformB = proxy->fixture->GetBody()->GetTransform();
            in.useRadii = true;
            b2SimplexCache cache;
            cache.count = 0;
            b2DistanceOutput out;
            b2Distance(&out, &cache, &in);
            hit = out.distance <= kTouch;
        } else {
            WorldShape ws;
            ToWorld(proxy->fixture, proxy->childIndex, ws);
            hit = DistanceTo(ws, o, nullptr) <= (mode == Circle ? r : 0) + kTouch;
        }
        if (hit) {
            c->queryStamp = w->queryStamp_;
            w->overlapHits_.push_back(c);
        }
        return true;
    }
};


void PhysicsQueries::GrowExtent(const Bounds& b) {
    if (!hasExtent_) {
        extent_ = b;
        hasExtent_ = true;
        return;
    }
    extent_.min = {std::min(extent_.min.x, b.min.x), std::min(extent_.min.y, b.min.y)};
    extent_.max = {std::max(extent_.max.x, b.max.x), std::max(extent_.max.y, b.max.y)};
}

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

void PhysicsQueries::MarkHot(ColliderImpl& c) {
    c.quietSteps = 0;
    uint32_t bit = LayerMask::Of(c.collider->Owner().layer).bits;
    if (c.hot) {
        hot_[c.hotIndex].layerBit = bit;
        hotLayers_ |= bit;
        return;
    }
    c.hot = true;
    c.hotIndex = hot_.size();
    hot_.push_back({&c, bit});
    hotLayers_ |= bit;
}

void PhysicsQueries::Cool(ColliderImpl& c) {
    if (!c.hot) return;
    size_t k = c.hotIndex;
    hot_[k] = hot_.back();
    hot_[k].c->hotIndex = k;
    hot_.pop_back();
    c.hot = false;
}


void PhysicsQueries::SyncHot(LayerMask mask) {
    // Only what the query can see, and for objects without a parent only their pose: shape
    // changes wait for the step (or MarkDirty). Most queries look at layers where nothing moves
    // (characters cast against the level): skip the scan for those at once.
    if (!(hotLayers_ & mask.bits)) return;
    for (size_t k = 0; k < hot_.size(); ++k) {
        if (!(hot_[k].layerBit & mask.bits)) continue;
        ColliderImpl& c = *hot_[k].c;
        const SceneObject& o = c.collider->Owner();
        const Transform& t = o.transform;
        if (!o.Parent() && t.localPosition.x == c.pose.pos.x && t.localPosition.y == c.pose.pos.y &&
            t.localRotation == c.pose.rot && t.localScale.x == c.pose.scale.x && t.localScale.y == c.pose.scale.y)
            continue;
        world_.SyncCollider(c);
    }
}


bool PhysicsQueries::Accept(const ColliderImpl& c, LayerMask mask) const {
    const Collider& col = *c.collider;
    return mask.Contains(col.Owner().layer) && (world_.queriesHitTriggers || !col.isTrigger);
}

RaycastHit PhysicsQueries::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    RaycastHit out;
    float sq = direction.SqrLength();
    float dl = sq == 1 ? 1.f : std::sqrt(sq);  // characters cast along the axes
    if (!(distance > 0) || !(dl > 1e-12f)) {
        // No length or no direction: whatever contains the origin.
        if (Collider* c = OverlapPoint(origin, mask)) {
            out.collider = c;
            out.point = origin;
            out.normal = dl > 1e-12f ? -direction / dl : Vec2{};
        }
        return out;
    }
    SyncHot(mask);
    Vec2 d = dl == 1 ? direction : direction / dl;
    float treeLen = ClipLength(origin, distance);
    const b2BroadPhase& bp = b2_.GetContactManager().m_broadPhase;
    RayQuery q{this, &bp, origin, d, distance, treeLen, mask};
    b2RayCastInput in;
    in.p1 = B(origin);
    in.p2 = B(origin + d * treeLen);
    in.maxFraction = 1;
    bp.RayCast(&q, in);
    if (!q.best) return out;
    out.collider = q.best->collider;
    out.point = q.hit.point;
    out.normal = q.hit.normal;
    out.distance = q.hit.t;
    out.fraction = std::isfinite(distance) ? q.hit.t / distance : 0.f;
    return out;
}

int PhysicsQueries::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask,
                             std::vector<RaycastHit>* out, RaycastHit* first) {
    SyncHot(mask);
    if (out) out->clear();
    castHits_.clear();
    ++queryStamp_;
    float dl = direction.Length();
    Vec2 d = dl > 1e-12f ? direction / dl : Vec2{};
    if (!(distance > 0) || !(dl > 1e-12f)) distance = 0;
    float r = std::max(radius, 0.f);
    float reach = distance > 0 ? ClipLength(origin, distance) : 0.f;
    Vec2 end = origin + d * reach;
    b2AABB box;
    box.lowerBound = {std::min(origin.x, end.x) - r, std::min(origin.y, end.y) - r};
    box.upperBound = {std::max(origin.x, end.x) + r, std::max(origin.y, end.y) + r};
    const b2BroadPhase& bp = b2_.GetContactManager().m_broadPhase;
    ShapeQuery q{ShapeQuery::Sweep, this, &bp, mask, origin, d, distance, r, {}};
    bp.Query(&q, box);
    std::sort(castHits_.begin(), castHits_.end(), [](const CastHit& x, const CastHit& y) {
        if (x.hit.distance != y.hit.distance) return x.hit.distance < y.hit.distance;
        return x.c->serial < y.c->serial;
    });
    if (first) *first = castHits_.empty() ? RaycastHit{} : castHits_.front().hit;
    if (out)
        for (auto& h : castHits_) out->push_back(h.hit);
    return static_cast<int>(castHits_.size());
}

int PhysicsQueries::OverlapCircle(Vec2 center, float radius, LayerMask mask, std::vector<Collider*>* out, Collider** first) {
    SyncHot(mask);
    if (out) out->clear();
    overlapHits_.clear();
    ++queryStamp_;
    float r = std::max(radius, 0.f);
    b2AABB box;
    box.lowerBound = {center.x - r, center.y - r};
    box.upperBound = {center.x + r, center.y + r};
    const b2BroadPhase& bp = b2_.GetContactManager().m_broadPhase;
    ShapeQuery q{ShapeQuery::Circle, this, &bp, mask, center, {}, 0, r, {}};
    bp.Query(&q, box);
    std::sort(overlapHits_.begin(), overlapHits_.end(), [](auto* x, auto* y) { return x->serial < y->serial; });
    if (first) *first = overlapHits_.empty() ? nullptr : overlapHits_.front()->collider;
    if (out)
        for (auto* c : overlapHits_) out->push_back(c->collider);
    return static_cast<int>(overlapHits_.size());
}

int PhysicsQueries::OverlapBox(const Bounds& box, LayerMask mask, std::vector<Collider*>* out) {
    SyncHot(mask);
    if (out) out->clear();
    overlapHits_.clear();
    ++queryStamp_;
    Vec2 lo{std::min(box.min.x, box.max.x), std::min(box.min.y, box.max.y)};
    Vec2 hi{std::max(box.min.x, box.max.x), std::max(box.min.y, box.max.y)};
    const b2BroadPhase& bp = b2_.GetContactManager().m_broadPhase;
    ShapeQuery q{ShapeQuery::Box, this, &bp, mask, {}, {}, 0, 0, {}};
    b2Vec2 corners[4] = {B(lo), {hi.x, lo.y}, B(hi), {lo.x, hi.y}};
    // A flat box still needs a proper polygon for the distance test.
    if (hi.x - lo.x < kMinSize || hi.y - lo.y < kMinSize) {
        Vec2 c = (lo + hi) * 0.5f, h{std::max(hi.x - lo.x, kMinSize) * 0.5f, std::max(hi.y - lo.y, kMinSize) * 0.5f};
        q.box.SetAsBox(h.x, h.y, B(c), 0);
    } else {
        q.box.Set(corners, 4);
    }
    b2AABB aabb;
    aabb.lowerBound = B(lo);
    aabb.upperBound = B(hi);
    bp.Query(&q, aabb);
    std::sort(overlapHits_.begin(), overlapHits_.end(), [](auto* x, auto* y) { return x->serial < y->serial; });
    if (out)
        for (auto* c : overlapHits_) out->push_back(c->collider);
    return static_cast<int>(overlapHits_.size());
}

Collider* PhysicsQueries::OverlapPoint(Vec2 point, LayerMask mask) {
    SyncHot(mask);
    overlapHits_.clear();
    ++queryStamp_;
    b2AABB box;
    box.lowerBound = {point.x - kTouch, point.y - kTouch};
    box.upperBound = {point.x + kTouch, point.y + kTouch};
    const b2BroadPhase& bp = b2_.GetContactManager().m_broadPhase;
    ShapeQuery q{ShapeQuery::Point, this, &bp, mask, point, {}, 0, 0, {}};
    bp.Query(&q, box);
    ColliderImpl* best = nullptr;
    for (auto* c : overlapHits_)
        if (!best || c->serial < best->serial) best = c;
    return best ? best->collider : nullptr;
}

void PhysicsQueries::Outlines(std::vector<Physics2D::DebugLine>& out, const Bounds* view,
                              const std::vector<ColliderImpl*>& colliders, const std::vector<ColliderImpl*>& levelParts) {
    SyncHot(LayerMask::All());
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
                for (int k = 0; k < kSegments; ++k) {
                    float a0 = 6.2831853f * k / kSegments, a1 = 6.2831853f * (k + 1) / kSegments;
                    out.push_back({w.v[0] + Vec2{std::cos(a0), std::sin(a0)} * w.radius,
                                   w.v[0] + Vec2{std::cos(a1), std::sin(a1)} * w.radius, color});
                }
            } else if (w.type == b2Shape::e_edge) {
                out.push_back({w.v[0], w.v[1], color});
            } else {
                for (int k = 0; k < w.count; ++k) out.push_back({w.v[k], w.v[(k + 1) % w.count], color});
            }
        }
    };
    if (view) {
        struct Visit {
            const b2BroadPhase* bp;
            decltype(emit)* fn;
            bool QueryCallback(int32 proxyId) {
                auto* proxy = static_cast<b2FixtureProxy*>(bp->GetUserData(proxyId));
                if (proxy->childIndex == 0) (*fn)(proxy->fixture);
                return true;
            }
        };
        const b2BroadPhase& bp = b2_.GetContactManager().m_broadPhase;
        Visit v{&bp, &emit};
        b2AABB box;
        box.lowerBound = B(view->min);
        box.upperBound = B(view->max);
        bp.Query(&v, box);
        return;
    }
    for (ColliderImpl* c : colliders)
        for (b2Fixture* f : c->fixtures) emit(f);
    for (ColliderImpl* c : levelParts)
        for (b2Body* b : c->levelBodies)
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) emit(f);
}


void PhysicsQueries::CoolQuiet() {
    hotLayers_ = 0;
    for (size_t k = 0; k < hot_.size();) {
        ColliderImpl& c = *hot_[k].c;
        if (++c.quietSteps > kQuietSteps) {
            Cool(c);  // the last entry moved into slot k
        } else {
            hotLayers_ |= hot_[k].layerBit;
            ++k;
        }
    }
}

}  // namespace ch::physics
