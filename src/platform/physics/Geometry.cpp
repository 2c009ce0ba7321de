/*
 * Solves rays and swept circles in closed form against circles, segments and convex polygons. A
 * swept circle is reduced to a moving point by growing the target by the radius: faces are pushed
 * outward and corners become circles. The segment sweep reuses the polygon sweep, which reuses the
 * circle sweep for its corners. Directions must be unit length, as t is used as a distance, and
 * hit is written only when a test returns true.
 */
#include "platform/physics/Geometry.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace ch::physics {
namespace {

// Below this a point counts as on a surface rather than inside or outside it.
constexpr float kSurface = 1e-5f;

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

}  // namespace

bool UsableConvex(const Vec2* points, int count, float minEdge) {
    if (count < 3) return false;
    // Shoelace sum, twice the signed area: 2 for a unit square, 0 for collinear points. Either
    // winding passes, and convexity itself is not tested.
    double area2 = 0;
    for (int i = 0; i < count; ++i) {
        Vec2 a = points[i], b = points[(i + 1) % count];
        if ((b - a).SqrLength() < minEdge * minEdge) return false;
        area2 += Cross(a, b);
    }
    return std::fabs(area2) > static_cast<double>(minEdge) * minEdge;
}

bool RayCircle(Vec2 o, Vec2 d, float len, Vec2 c, float r, ShapeHit& hit) {
    Vec2 m = o - c;
    float dist = m.Length();
    float sep = dist - r;
    float b = Dot(m, d);
    if (sep < -kSurface) {
        hit = {0, -d, o};
        return true;
    }
    if (sep <= kSurface) {
        // On the boundary only a ray heading inward hits; the dist test also keeps the division
        // below from being by zero.
        if (b >= 0 || dist == 0) return false;
        hit = {0, m / dist, o};
        return true;
    }
    if (b >= 0) return false;
    float cc = m.SqrLength() - r * r;
    float disc = b * b - cc;
    if (disc < 0) return false;
    // From (-3,0) along (1,0) at a unit circle on the origin: b = -3, cc = 8, disc = 1, so t = 8 /
    // (3 + 1) = 2.
    float t = cc / (-b + std::sqrt(disc));  // the near root, without cancellation
    if (t > len) return false;
    Vec2 p = o + d * t;
    hit = {t, (p - c) / r, p};
    return true;
}

bool RaySegment(Vec2 o, Vec2 d, float len, Vec2 a, Vec2 b, ShapeHit& hit) {
    Vec2 e = b - a;
    float el = e.Length();
    if (el == 0) return false;
    Vec2 nrm{e.y / el, -e.x / el};
    float den = Dot(nrm, d);
    if (std::fabs(den) < 1e-12f) return false;
    float t = Dot(nrm, a - o) / den;
    if (t < -kSurface || t > len) return false;
    // A start up to kSurface past the line still hits, at t = 0.
    t = std::max(t, 0.f);
    Vec2 p = o + d * t;
    float s = Dot(p - a, e) / (el * el);
    if (s < 0 || s > 1) return false;
    hit = {t, den < 0 ? nrm : -nrm, p};
    return true;
}

float DistanceSegment(Vec2 p, Vec2 a, Vec2 b, Vec2* closest) {
    Vec2 e = b - a;
    float el2 = e.SqrLength();
    float s = el2 > 0 ? std::clamp(Dot(p - a, e) / el2, 0.f, 1.f) : 0.f;
    Vec2 q = a + e * s;
    if (closest) *closest = q;
    return (p - q).Length();
}

float DistancePolygon(Vec2 p, const Vec2* v, const Vec2* n, int count, Vec2* closest) {
    bool inside = true;
    // Needs n[i] to be the outward normal of the edge from v[i]; a point on the boundary counts as
    // inside.
    for (int i = 0; i < count && inside; ++i)
        if (Dot(n[i], p - v[i]) > 0) inside = false;
    if (inside) {
        if (closest) *closest = p;
        return 0;
    }
    float best = FLT_MAX;
    for (int i = 0; i < count; ++i) {
        Vec2 q;
        float dist = DistanceSegment(p, v[i], v[(i + 1) % count], &q);
        if (dist < best) {
            best = dist;
            if (closest) *closest = q;
        }
    }
    return best;
}

bool SweepCircleCircle(Vec2 o, Vec2 d, float len, float r, Vec2 c, float rc, ShapeHit& hit) {
    float R = r + rc;
    Vec2 m = o - c;
    float b = Dot(m, d);
    float cc = m.SqrLength() - R * R;
    // A start that already touches or overlaps is no hit, nor is motion away or sideways.
    if (cc <= 0 || b >= 0) return false;
    float disc = b * b - cc;
    if (disc < 0) return false;
    float t = cc / (-b + std::sqrt(disc));
    if (t > len) return false;
    Vec2 nrm = (m + d * t) / R;
    hit = {t, nrm, c + nrm * rc};
    return true;
}

bool SweepCirclePolygon(Vec2 o, Vec2 d, float len, float r, const Vec2* v, const Vec2* n, int count, ShapeHit& hit) {
    bool any = false;
    ShapeHit best;
    best.t = FLT_MAX;
    for (int i = 0; i < count; ++i) {
        float den = Dot(n[i], d);
        if (den >= 0) continue;
        Vec2 a = v[i], b = v[(i + 1) % count];
        // With r = 0.5, a face at x = -1 and a start at x = -3 moving right, t = (2 - 0.5) / 1 =
        // 1.5.
        float t = (Dot(n[i], o - a) - r) / -den;
        if (t < 0 || t > len || t >= best.t) continue;
        Vec2 q = o + d * t - n[i] * r;
        Vec2 e = b - a;
        float s = Dot(q - a, e) / e.SqrLength();
        // Contact past the edge's ends belongs to the corner pass below.
        if (s < 0 || s > 1) continue;
        best = {t, n[i], q};
        any = true;
    }
    for (int i = 0; i < count; ++i) {
        ShapeHit h;
        if (SweepCircleCircle(o, d, len, r, v[i], 0, h) && h.t < best.t) {
            best = h;
            any = true;
        }
    }
    if (any) hit = best;
    return any;
}

bool SweepCircleSegment(Vec2 o, Vec2 d, float len, float r, Vec2 a, Vec2 b, ShapeHit& hit) {
    Vec2 e = b - a;
    float el = e.Length();
    if (el == 0) return SweepCircleCircle(o, d, len, r, a, 0, hit);
    Vec2 nrm{e.y / el, -e.x / el};
    Vec2 v[2] = {a, b};
    // Two vertices make a closed polygon of two opposite edges, so the segment can be hit from
    // both sides.
    Vec2 n[2] = {nrm, -nrm};
    return SweepCirclePolygon(o, d, len, r, v, n, 2, hit);
}

}  // namespace ch::physics
