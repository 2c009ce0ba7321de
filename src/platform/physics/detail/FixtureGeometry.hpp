#pragma once
// Exact tests of one fixture at a time, in world units: distances, overlaps, rays and swept
// circles. Stateless; Box2D's own versions skip what the game relies on (a ray starting inside a
// shape, polygons without their skin).
#include <box2d/box2d.h>

#include "platform/core/Math.hpp"
#include "platform/physics/Geometry.hpp"
#include "platform/physics/detail/ColliderImpl.hpp"

namespace ch::physics {

inline constexpr float kTouch = 1e-6f;  // distances below this count as touching

inline b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
inline Vec2 V(b2Vec2 v) { return {v.x, v.y}; }

inline ColliderImpl* ImplOfFixture(const b2Fixture* f) {
    return reinterpret_cast<ColliderImpl*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// A fixture's shape in world coordinates, for the exact tests.
struct WorldShape {
    b2Shape::Type type = b2Shape::e_polygon;
    Vec2 v[b2_maxPolygonVertices];
    Vec2 n[b2_maxPolygonVertices];
    int count = 0;
    float radius = 0;
};

void ToWorld(const b2Fixture* f, int child, WorldShape& w);
// The fixture's box in world coordinates (as Box2D's proxy holds it, also on a disabled body,
// which has no proxies).
b2AABB FixtureBox(const b2Fixture* f, int child);
// Distance from p to the shape (0 inside); closest gets the nearest point of the shape.
float DistanceTo(const WorldShape& w, Vec2 p, Vec2* closest);
// Exact overlap of two fixtures: polygons without Box2D's skin, circles with their radius.
bool FixturesOverlap(const b2Fixture* fa, int ia, const b2Fixture* fb, int ib);
// Whether the segment o + d t, 0 <= t <= len, touches the box.
bool SegmentTouches(const b2AABB& box, Vec2 o, Vec2 d, float len);
// A ray (d of unit length) against a fixture's child; from inside a shape it hits at 0.
bool RayFixture(const b2Fixture* f, int child, Vec2 o, Vec2 d, float len, ShapeHit& h);
// A circle of radius r swept from o along d for len; touching at the start hits at 0.
bool SweepFixture(const b2Fixture* f, int child, Vec2 o, Vec2 d, float len, float r, ShapeHit& h);

}  // namespace ch::physics
