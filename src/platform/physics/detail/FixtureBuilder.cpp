/*
 * Copies a collider's fields into its ColliderImpl and makes Box2D fixtures from them, with scale
 * and offset baked into the vertices because a b2Body carries only a position and an angle. For an
 * ordinary collider ReadShape has to run before BuildFixtures, which works from the copies it
 * left, and ShapeChanged later compares those copies with the live fields. Level parts go through
 * BuildLevel instead, which reads the level's shapes directly and makes its own static body. In
 * both routes the fixtures hold a raw pointer to the ColliderImpl, so it must stay at its address
 * while they exist.
 */
#include "platform/physics/detail/FixtureBuilder.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.hpp"
#include "platform/core/Polygon.hpp"
#include "platform/physics/LevelCollider.hpp"
#include "platform/physics/detail/FixtureGeometry.hpp"

namespace ch::physics {
namespace {

constexpr float kFriction = 0.4f;
constexpr float kPoseEps = 1e-4f;

}  // namespace

Pose PoseOf(const SceneObject& o) {
    const Transform& t = o.transform;
    // Without a parent the local values already are the world values, so the walk up the hierarchy
    // is saved.
    if (!o.Parent()) return {t.LocalPosition().xy(), t.LocalRotation(), t.LocalScale().xy()};
    Vec3 s = t.LossyScale();
    return {t.Position().xy(), t.Rotation(), {s.x, s.y}};
}

// The tolerance is absolute up to magnitude 1 and relative to a's value beyond it: 0.0001 at 0.5,
// but 0.05 at 500, where float rounding is coarser. Angles are compared as plain numbers, so two
// that differ by a full turn are not near. A NaN is near nothing.
bool Near(const Pose& a, const Pose& b) {
    auto n = [](float x, float y) { return std::fabs(x - y) <= kPoseEps * std::max(1.f, std::fabs(x)); };
    return n(a.pos.x, b.pos.x) && n(a.pos.y, b.pos.y) && n(a.rot, b.rot) && n(a.scale.x, b.scale.x) &&
           n(a.scale.y, b.scale.y);
}

std::string Describe(const Collider& c) { return c.TypeName() + " on '" + c.Owner().Path() + "'"; }

void ReadShape(ColliderImpl& i) {
    Collider& c = *i.collider;
    i.offset = c.offset;
    i.trigger = c.isTrigger;
    i.layer = c.Owner().layer;
    switch (i.kind) {
        case ShapeKind::Box:
            i.size = static_cast<BoxCollider&>(c).size;
            break;
        case ShapeKind::Circle:
            i.radius = static_cast<CircleCollider&>(c).radius;
            break;
        case ShapeKind::Polygon:
            i.points = static_cast<PolygonCollider&>(c).points;
            // The pieces are cut once, in local space and without the offset, so that
            // BuildFixtures can place them again without another decomposition. Each has to fit
            // Box2D's vertex limit.
            i.pieces = ConvexPieces(i.points, b2_maxPolygonVertices);
            // A polygon without points counts as not set up yet and stays silent; only points that
            // yield no piece are an error.
            if (i.pieces.empty() && !i.points.empty())
                Log::Error("{}: its {} points do not make a simple polygon with an area; it has no shape", Describe(c),
                           i.points.size());
            break;
        case ShapeKind::Edge:
            i.points = static_cast<EdgeCollider&>(c).points;
            break;
        default:
            break;
    }
}

// Only the offset and the fields of the kind's own shape count; isTrigger and layer are not
// compared here. The comparison is exact, so even a tiny edit reports a change.
bool ShapeChanged(const ColliderImpl& i) {
    const Collider& c = *i.collider;
    if (!(c.offset == i.offset)) return true;
    switch (i.kind) {
        case ShapeKind::Box:
            return !(static_cast<const BoxCollider&>(c).size == i.size);
        case ShapeKind::Circle:
            return static_cast<const CircleCollider&>(c).radius != i.radius;
        case ShapeKind::Polygon:
            return static_cast<const PolygonCollider&>(c).points != i.points;
        case ShapeKind::Edge:
            return static_cast<const EdgeCollider&>(c).points != i.points;
        default:
            return false;
    }
}

// Adds to i.fixtures and removes nothing, so fixtures from an earlier build have to be gone before
// the call. i.body must be set and i.pose up to date: the circle's radius comes from the pose,
// whereas the points go through the object's transform.
void BuildFixtures(ColliderImpl& i) {
    const Collider& c = *i.collider;
    const Transform& t = c.Owner().transform;
    const b2Transform xf = i.body->GetTransform();
    // Local to world to body frame: the first step applies the scale of the object and its
    // parents, the second takes out the body's position and angle. That also places a collider
    // correctly when its body belongs to a parent object.
    auto toBody = [&](Vec2 local) { return b2MulT(xf, B(t.TransformPoint(local))); };
    b2FixtureDef fd;
    fd.friction = kFriction;
    fd.isSensor = i.trigger;
    // Triggers weigh nothing, so adding one does not shift the mass or centre of the body carrying
    // it.
    fd.density = i.trigger ? 0.f : 1.f;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&i);
    auto addPolygon = [&](const Vec2* local, int count) {
        Vec2 pts[b2_maxPolygonVertices];
        b2Vec2 bpts[b2_maxPolygonVertices];
        for (int k = 0; k < count; ++k) {
            bpts[k] = toBody(local[k] + i.offset);
            pts[k] = V(bpts[k]);
        }
        // Tested after the transform, because a scale can flatten a shape that was fine in local
        // space. It must come before Set, which needs a hull with an area.
        if (!UsableConvex(pts, count, kMinSize)) return false;
        b2PolygonShape s;
        s.Set(bpts, count);
        // The shape may live on the stack: CreateFixture clones it.
        fd.shape = &s;
        i.fixtures.push_back(i.body->CreateFixture(&fd));
        return true;
    };
    switch (i.kind) {
        case ShapeKind::Box: {
            Vec2 h = i.size * 0.5f;
            Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
            if (!addPolygon(corners, 4))
                Log::Error("{}: size ({}, {}) at scale ({}, {}) is too small to collide; it has no shape", Describe(c),
                           i.size.x, i.size.y, i.pose.scale.x, i.pose.scale.y);
            break;
        }
        case ShapeKind::Circle: {
            // A Box2D circle cannot become an ellipse, so the larger axis scale wins, without its
            // sign: radius 0.5 at scale (2, -3) gives 1.5.
            float r = i.radius * std::max(std::fabs(i.pose.scale.x), std::fabs(i.pose.scale.y));
            // Written as a negation so that a NaN radius is refused too.
            if (!(r >= kMinSize)) {
                Log::Error("{}: radius {} is too small to collide; it has no shape", Describe(c), i.radius);
                break;
            }
            b2CircleShape s;
            s.m_p = toBody(i.offset);
            s.m_radius = r;
            fd.shape = &s;
            i.fixtures.push_back(i.body->CreateFixture(&fd));
            break;
        }
        case ShapeKind::Polygon: {
            bool bad = false;
            // A bad piece does not stop the loop; the good ones still collide, and one message
            // covers all that failed.
            for (auto& piece : i.pieces)
                if (!addPolygon(piece.data(), static_cast<int>(piece.size()))) bad = true;
            if (bad) Log::Error("{}: part of its polygon is too thin to collide and was left out", Describe(c));
            break;
        }
        case ShapeKind::Edge: {
            if (i.points.size() < 2) {
                if (!i.points.empty()) Log::Error("{}: an edge needs two points", Describe(c));
                break;
            }
            for (size_t k = 0; k + 1 < i.points.size(); ++k) {
                b2Vec2 a = toBody(i.points[k] + i.offset), b = toBody(i.points[k + 1] + i.offset);
                // Measured in the body frame, so after scaling. A segment this short is skipped
                // without a message, and the next one starts from its own first point.
                if (b2DistanceSquared(a, b) < kMinSize * kMinSize) continue;
                b2EdgeShape s;
                s.SetTwoSided(a, b);
                fd.shape = &s;
                i.fixtures.push_back(i.body->CreateFixture(&fd));
            }
            break;
        }
        default:
            break;
    }
}

// Returns without a body, and with default bounds, when the level is gone. Otherwise it appends
// one body to i.levelBodies and leaves earlier ones alone, so the caller has to destroy those
// before a rebuild.
void BuildLevel(b2World& b2, ColliderImpl& i, LevelPartCollider& part) {
    i.layer = part.Owner().layer;
    i.trigger = part.isTrigger;
    i.bounds = {};
    LevelCollider* level = part.level.Get();
    if (!level) return;
    const Transform& t = part.Owner().transform;
    Pose p = PoseOf(part.Owner());
    // Compared exactly: only an untouched transform may skip TransformPoint, and then the fixtures
    // get the level's coordinates without rounding.
    bool identity = p.pos == Vec2{0, 0} && p.rot == 0 && p.scale == Vec2{1, 1};
    // One static body for the whole group: a physics step walks every body, never the fixtures of
    // a static one, so its cost does not grow with the level.
    b2BodyDef def;
    // A default b2BodyDef is static and sits at the origin with no rotation, so world coordinates
    // can be used as body coordinates below.
    b2Body* body = b2.CreateBody(&def);
    i.levelBodies.push_back(body);
    b2FixtureDef fd;
    fd.friction = kFriction;
    fd.density = 0;
    fd.isSensor = i.trigger;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&i);
    bool any = false;
    auto grow = [&](Vec2 w) {
        // The first point replaces the default bounds, which would otherwise pull the origin in:
        // (5, 5) and then (7, 4) give min (5, 4) and max (7, 5).
        if (!any) i.bounds = {w, w};
        any = true;
        i.bounds.min = {std::min(i.bounds.min.x, w.x), std::min(i.bounds.min.y, w.y)};
        i.bounds.max = {std::max(i.bounds.max.x, w.x), std::max(i.bounds.max.y, w.y)};
    };
    auto fail = [&](int index, const char* what) {
        Log::Error("Level geometry of '{}': shape {} {}; it was left out", level->Owner().Path(), index, what);
    };
    std::vector<Vec2> world;
    for (int index : part.shapeIndices) {
        // Indices outside the level's list are passed over silently. The sign is tested first,
        // since a negative index cast to size_t would become huge.
        if (index < 0 || static_cast<size_t>(index) >= level->shapes.size()) continue;
        const StaticShape& s = level->shapes[index];
        switch (s.kind) {
            case StaticShape::Box: {
                // The negated size test also catches NaN; the centre needs its own check because
                // nothing else here looks at it.
                if (!(s.size.x >= kMinSize && s.size.y >= kMinSize) || !std::isfinite(s.center.x) ||
                    !std::isfinite(s.center.y)) {
                    fail(index, "is a box without area");
                    break;
                }
                Vec2 h = s.size * 0.5f;
                // Counter-clockwise from the lower left: centre (3, 2) and size (2, 1) give (2,
                // 1.5), (4, 1.5), (4, 2.5), (2, 2.5).
                Vec2 corners[4] = {s.center - h, s.center + Vec2{h.x, -h.y}, s.center + h, s.center + Vec2{-h.x, h.y}};
                b2PolygonShape ps;
                if (identity) {
                    ps.SetAsBox(h.x, h.y, B(s.center), 0);
                    for (auto& q : corners) grow(q);
                } else {
                    b2Vec2 w[4];
                    for (int k = 0; k < 4; ++k) {
                        w[k] = B(t.TransformPoint(corners[k]));
                        grow(V(w[k]));
                    }
                    ps.Set(w, 4);
                }
                fd.shape = &ps;
                body->CreateFixture(&fd);
                break;
            }
            case StaticShape::Polygon: {
                world.clear();
                // Transformed before the cut, unlike in ReadShape, so the pieces come out in world
                // space and their thickness is judged at the final scale.
                for (Vec2 q : s.points) world.push_back(identity ? q : t.TransformPoint(q));
                auto pieces = ConvexPieces(world, b2_maxPolygonVertices);
                if (pieces.empty()) {
                    fail(index, "is not a simple polygon with an area");
                    break;
                }
                for (auto& piece : pieces) {
                    if (!UsableConvex(piece.data(), static_cast<int>(piece.size()), kMinSize)) {
                        fail(index, "has a piece too thin to collide");
                        // Leaves out this piece only. Its points have not reached grow yet, so the
                        // bounds cover just what collides.
                        continue;
                    }
                    b2Vec2 w[b2_maxPolygonVertices];
                    for (size_t k = 0; k < piece.size(); ++k) {
                        w[k] = B(piece[k]);
                        grow(piece[k]);
                    }
                    b2PolygonShape ps;
                    ps.Set(w, static_cast<int32>(piece.size()));
                    fd.shape = &ps;
                    body->CreateFixture(&fd);
                }
                break;
            }
            case StaticShape::Chain: {
                if (s.points.size() < 2) {
                    fail(index, "is a chain with fewer than two points");
                    break;
                }
                for (size_t k = 0; k + 1 < s.points.size(); ++k) {
                    Vec2 a = identity ? s.points[k] : t.TransformPoint(s.points[k]);
                    Vec2 b = identity ? s.points[k + 1] : t.TransformPoint(s.points[k + 1]);
                    if ((b - a).SqrLength() < kMinSize * kMinSize) continue;
                    b2EdgeShape es;
                    es.SetTwoSided(B(a), B(b));
                    fd.shape = &es;
                    body->CreateFixture(&fd);
                    grow(a);
                    grow(b);
                }
                break;
            }
        }
    }
    // With no shape accepted, the bounds shrink to a point at the part's position instead of
    // staying at their default.
    if (!any) i.bounds = Bounds::FromCenter(p.pos, {0, 0});
}

// Works from the collider's live fields, not the copies in ColliderImpl, so it needs no ReadShape
// before it. It also counts points whose fixture was refused, so the result can be larger than
// what collides.
Bounds ComputeBounds(const Collider& c, ShapeKind kind) {
    const Transform& t = c.Owner().transform;
    Bounds b;
    bool any = false;
    auto grow = [&](Vec2 w) {
        if (!any) b = {w, w};
        any = true;
        b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y)};
        b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y)};
    };
    switch (kind) {
        case ShapeKind::Box: {
            Vec2 h = static_cast<const BoxCollider&>(c).size * 0.5f;
            // All four corners are needed: under rotation any of them can be the extreme one.
            grow(t.TransformPoint(c.offset + Vec2{-h.x, -h.y}));
            grow(t.TransformPoint(c.offset + Vec2{h.x, -h.y}));
            grow(t.TransformPoint(c.offset + Vec2{h.x, h.y}));
            grow(t.TransformPoint(c.offset + Vec2{-h.x, h.y}));
            break;
        }
        case ShapeKind::Circle: {
            Vec3 s = t.LossyScale();
            // The same largest-axis rule as in BuildFixtures, so that the box encloses the circle
            // that was built.
            float r = static_cast<const CircleCollider&>(c).radius * std::max(std::fabs(s.x), std::fabs(s.y));
            Vec2 center = t.TransformPoint(c.offset);
            b = {center - Vec2{r, r}, center + Vec2{r, r}};
            any = true;
            break;
        }
        case ShapeKind::Polygon:
            for (Vec2 q : static_cast<const PolygonCollider&>(c).points) grow(t.TransformPoint(q + c.offset));
            break;
        case ShapeKind::Edge:
            for (Vec2 q : static_cast<const EdgeCollider&>(c).points) grow(t.TransformPoint(q + c.offset));
            break;
        default:
            break;
    }
    // A shape without points, or a kind not handled above, still gets a place: a box of zero size
    // at the offset.
    if (!any) grow(t.TransformPoint(c.offset));
    return b;
}

}  // namespace ch::physics
