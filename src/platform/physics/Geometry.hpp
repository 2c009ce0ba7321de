#pragma once
// Plane geometry behind the physics layer: the fitness test for solver polygons and the exact ray
// and circle tests the queries use (Box2D's own skip rays that start inside a shape and pad
// polygons by a skin). Polygons are split into convex pieces by ConvexPieces (core/Polygon.hpp).

#include "platform/core/Math.hpp"

namespace ch::physics {

// Whether a convex polygon is fit for the solver: at least three points, no edge shorter than
// minEdge, and some area.
bool UsableConvex(const Vec2* points, int count, float minEdge);

struct ShapeHit {
    float t = 0;  // distance along the unit direction
    Vec2 normal;
    Vec2 point;
};

// Ray from o along unit d over length len. From inside the shape it hits at t = 0 with the
// normal -d; from the boundary it hits at t = 0 with the surface's normal when it enters, and
// misses when it leaves.
bool RayCircle(Vec2 o, Vec2 d, float len, Vec2 c, float r, ShapeHit& hit);
bool RaySegment(Vec2 o, Vec2 d, float len, Vec2 a, Vec2 b, ShapeHit& hit);

// Distance from p to a convex CCW polygon (0 inside), a circle's edge (0 inside) or a segment.
float DistancePolygon(Vec2 p, const Vec2* v, const Vec2* n, int count, Vec2* closest);
float DistanceSegment(Vec2 p, Vec2 a, Vec2 b, Vec2* closest);

// A circle of radius r swept from o along unit d over len, against the same shapes. Only the
// first touch from outside is reported; callers test the start for overlap first.
bool SweepCirclePolygon(Vec2 o, Vec2 d, float len, float r, const Vec2* v, const Vec2* n, int count, ShapeHit& hit);
bool SweepCircleCircle(Vec2 o, Vec2 d, float len, float r, Vec2 c, float rc, ShapeHit& hit);
bool SweepCircleSegment(Vec2 o, Vec2 d, float len, float r, Vec2 a, Vec2 b, ShapeHit& hit);

}  // namespace ch::physics
