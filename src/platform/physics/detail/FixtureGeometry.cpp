/*
 * Answers geometric questions about one child of one fixture: its box, its distance to a point,
 * whether it overlaps another, and where a ray or a moving circle first meets it. Rays are carried
 * into the body's frame, which spares transforming the vertices, while sweeps and distances work
 * on a world-space copy made by ToWorld. Directions are expected to have unit length, since t is
 * used as a distance and -d is handed out as a normal. Polygons are taken at their true outline,
 * without the skin radius Box2D adds.
 */
#include "platform/physics/detail/FixtureGeometry.hpp"

#include <box2d/b2_distance.h>

#include <cfloat>
#include <cmath>

namespace ch::physics {
namespace {

// A ray against a convex polygon in the body's frame, in one pass with early outs: from inside it
// hits at 0 with the normal -d, from the boundary at 0 with the face's normal if it enters.
bool RayLocalPolygon(const b2PolygonShape& p, b2Vec2 o, b2Vec2 d, float len, ShapeHit& h) {
    // An origin within this distance of a face counts as lying on it.
    constexpr float kSurface = 1e-5f;
    // The ray is clipped face by face: lower is the last entry so far, upper the first exit. For a
    // box from -1 to 1, origin (-3, 0), direction (1, 0) and len 10, the left face sets lower to 2
    // and the right one upper to 4, so the hit is at 2 with normal (-1, 0).
    float lower = 0, upper = len, maxSep = -FLT_MAX;
    int index = -1, maxI = 0;
    bool leaves = false;
    for (int i = 0; i < p.m_count; ++i) {
        float num = b2Dot(p.m_normals[i], p.m_vertices[i] - o);  // minus the separation
        float den = b2Dot(p.m_normals[i], d);
        if (-num > maxSep) {
            maxSep = -num;
            maxI = i;
        }
        // The origin is on or beyond this face and the ray does not go inwards; sliding along the
        // face counts as leaving.
        if (-num >= -kSurface && den >= 0) leaves = true;
        if (den == 0) {
            // Parallel to the face and outside it: the ray can never get in.
            if (num < 0) return false;
            continue;
        }
        float t = num / den;
        if (den < 0) {
            // Strictly greater, so an origin exactly on a face (t = 0) sets no index and is
            // settled after the loop.
            if (t > lower) {
                lower = t;
                index = i;
            }
        } else if (t < upper) {
            upper = t;
        }
        if (upper < lower) return false;
    }
    if (index >= 0) {
        h.t = lower;
        h.normal = V(p.m_normals[index]);
        return true;
    }
    // The origin is inside or on the boundary.
    if (maxSep < -kSurface) {
        // Every face is more than kSurface away on the inner side, so the origin is truly inside.
        h.t = 0;
        h.normal = -V(d);
        return true;
    }
    if (leaves) return false;
    h.t = 0;
    // On the boundary and heading in: the face with the largest separation is the one the origin
    // lies on.
    h.normal = V(p.m_normals[maxI]);
    return true;
}

}  // namespace

// Box2D keeps broad-phase proxies, and the boxes stored in them, only for enabled bodies. For a
// disabled one the box is computed from the shape and the current transform.
b2AABB FixtureBox(const b2Fixture* f, int child) {
    if (f->GetBody()->IsEnabled()) return f->GetAABB(child);
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), child);
    return box;
}

// The radius is written for circles only. A type not handled leaves count at 0.
void ToWorld(const b2Fixture* f, int child, WorldShape& w) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    const b2Shape* s = f->GetShape();
    w.type = s->GetType();
    switch (w.type) {
        case b2Shape::e_polygon: {
            auto* p = static_cast<const b2PolygonShape*>(s);
            w.count = p->m_count;
            for (int i = 0; i < p->m_count; ++i) {
                w.v[i] = V(b2Mul(xf, p->m_vertices[i]));
                w.n[i] = V(b2Mul(xf.q, p->m_normals[i]));
            }
            break;
        }
        case b2Shape::e_circle: {
            auto* c = static_cast<const b2CircleShape*>(s);
            w.v[0] = V(b2Mul(xf, c->m_p));
            w.count = 1;
            w.radius = c->m_radius;
            break;
        }
        case b2Shape::e_edge: {
            auto* e = static_cast<const b2EdgeShape*>(s);
            w.v[0] = V(b2Mul(xf, e->m_vertex1));
            w.v[1] = V(b2Mul(xf, e->m_vertex2));
            w.count = 2;
            break;
        }
        case b2Shape::e_chain: {
            b2EdgeShape e;
            static_cast<const b2ChainShape*>(s)->GetChildEdge(&e, child);
            // A chain child is handed on as a plain edge, so the functions that read a WorldShape
            // need no chain case.
            w.type = b2Shape::e_edge;
            w.v[0] = V(b2Mul(xf, e.m_vertex1));
            w.v[1] = V(b2Mul(xf, e.m_vertex2));
            w.count = 2;
            break;
        }
        default:
            w.count = 0;
    }
}

// Zero inside a circle, with p itself as the closest point. closest may be null. An unhandled type
// is infinitely far for practical purposes (FLT_MAX) and leaves closest unwritten.
float DistanceTo(const WorldShape& w, Vec2 p, Vec2* closest) {
    switch (w.type) {
        case b2Shape::e_polygon:
            return DistancePolygon(p, w.v, w.n, w.count, closest);
        case b2Shape::e_circle: {
            Vec2 m = p - w.v[0];
            float len = m.Length();
            if (len <= w.radius) {
                if (closest) *closest = p;
                return 0;
            }
            // len exceeds the radius here, so the division is sound: centre (0, 0), radius 1 and p
            // (3, 4) give len 5, closest (0.6, 0.8) and distance 4.
            if (closest) *closest = w.v[0] + m * (w.radius / len);
            return len - w.radius;
        }
        case b2Shape::e_edge:
            return DistanceSegment(p, w.v[0], w.v[1], closest);
        default:
            return FLT_MAX;
    }
}

bool FixturesOverlap(const b2Fixture* fa, int ia, const b2Fixture* fb, int ib) {
    b2DistanceInput in;
    in.proxyA.Set(fa->GetShape(), ia);
    in.proxyB.Set(fb->GetShape(), ib);
    // Drops the skin of polygons and edges, which would report an overlap across a small visible
    // gap. A circle's radius is its real size and stays.
    if (fa->GetType() != b2Shape::e_circle) in.proxyA.m_radius = 0;
    if (fb->GetType() != b2Shape::e_circle) in.proxyB.m_radius = 0;
    in.transformA = fa->GetBody()->GetTransform();
    in.transformB = fb->GetBody()->GetTransform();
    in.useRadii = true;
    b2SimplexCache cache;
    // An empty cache makes b2Distance start afresh; left unset, it would read garbage as a
    // starting simplex.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out.distance < 10.f * b2_epsilon;
}

// Whether the segment o + d t, 0 <= t <= len, touches the box: the segment's own box first, then
// the slab test along the segment's normal.
bool SegmentTouches(const b2AABB& box, Vec2 o, Vec2 d, float len) {
    Vec2 e = o + d * len;
    if (std::max(o.x, e.x) < box.lowerBound.x || std::min(o.x, e.x) > box.upperBound.x ||
        std::max(o.y, e.y) < box.lowerBound.y || std::min(o.y, e.y) > box.upperBound.y)
        return false;
    // |n . (c - o)| <= |n| . h, with n perpendicular to the segment (Gino, p80, as Box2D's tree).
    float cx = (box.lowerBound.x + box.upperBound.x) * 0.5f, cy = (box.lowerBound.y + box.upperBound.y) * 0.5f;
    float hx = (box.upperBound.x - box.lowerBound.x) * 0.5f, hy = (box.upperBound.y - box.lowerBound.y) * 0.5f;
    // Rejects segments that pass a corner. For the box (0, 0) to (2, 2), origin (-1, 1.5),
    // direction (0.6, 0.8) and len 2, the boxes overlap, but the left side is 1.9 and the right
    // 1.4: no touch.
    return std::fabs(-d.y * (o.x - cx) + d.x * (o.y - cy)) <= std::fabs(d.y) * hx + std::fabs(d.x) * hy;
}

bool RayFixture(const b2Fixture* f, int child, Vec2 o, Vec2 d, float len, ShapeHit& h) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    // Level levelBodies sit at the origin: no change of frame.
    bool identity = xf.p.x == 0 && xf.p.y == 0 && xf.q.s == 0 && xf.q.c == 1;
    // Points take the full inverse transform, directions the rotation alone. Neither changes
    // lengths, so t means the same in both frames.
    b2Vec2 lo = identity ? B(o) : b2MulT(xf, B(o));
    b2Vec2 ld = identity ? B(d) : b2MulT(xf.q, B(d));
    const b2Shape* s = f->GetShape();
    bool hit = false;
    switch (s->GetType()) {
        case b2Shape::e_polygon:
            hit = RayLocalPolygon(*static_cast<const b2PolygonShape*>(s), lo, ld, len, h);
            break;
        case b2Shape::e_circle: {
            auto* c = static_cast<const b2CircleShape*>(s);
            hit = RayCircle(V(lo), V(ld), len, V(c->m_p), c->m_radius, h);
            break;
        }
        case b2Shape::e_edge: {
            auto* e = static_cast<const b2EdgeShape*>(s);
            hit = RaySegment(V(lo), V(ld), len, V(e->m_vertex1), V(e->m_vertex2), h);
            break;
        }
        case b2Shape::e_chain: {
            b2EdgeShape e;
            static_cast<const b2ChainShape*>(s)->GetChildEdge(&e, child);
            hit = RaySegment(V(lo), V(ld), len, V(e.m_vertex1), V(e.m_vertex2), h);
            break;
        }
        default:
            break;
    }
    if (!hit) return false;
    if (!identity) h.normal = V(b2Mul(xf.q, B(h.normal)));
    // Computed from the world ray, so only the normal has to be turned back.
    h.point = o + d * h.t;
    return true;
}

// Moves a circle of radius r from o along d. A len of zero or less leaves just the overlap test at
// the start.
bool SweepFixture(const b2Fixture* f, int child, Vec2 o, Vec2 d, float len, float r, ShapeHit& h) {
    WorldShape w;
    ToWorld(f, child, w);
    Vec2 closest;
    // Already touching at the start: a hit at 0 facing back along the motion. The sweeps below
    // therefore begin with the circle clear of the shape by more than kTouch.
    if (DistanceTo(w, o, &closest) <= r + kTouch) {
        h = {0, -d, closest};
        return true;
    }
    if (len <= 0) return false;
    switch (w.type) {
        case b2Shape::e_polygon:
            return SweepCirclePolygon(o, d, len, r, w.v, w.n, w.count, h);
        case b2Shape::e_circle:
            return SweepCircleCircle(o, d, len, r, w.v[0], w.radius, h);
        case b2Shape::e_edge:
            return SweepCircleSegment(o, d, len, r, w.v[0], w.v[1], h);
        default:
            return false;
    }
}

}  // namespace ch::physics
