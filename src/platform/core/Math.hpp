/*
 * Gives the game its small value types and the arithmetic on them: vectors, colours, boxes, and
 * the angle, blending and stepping helpers that motion code builds on. The types are plain copies
 * with no shared state, and their operators work component by component. Vec2 and Vec3 convert
 * into each other without a cast, so one call can mix flat and deep positions, at the price of z
 * being dropped on the way down. Helpers that spread a motion over several frames take the current
 * value and return the next one, so the caller must store the result.
 */
#pragma once
// Value types and helpers shared by the whole game: 2D/3D vectors in world units, colours, angles.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ch {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison of each component with no tolerance, so values reached by different
    // arithmetic may compare unequal, and a NaN component makes a vector unequal even to itself.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when lengths are only compared; the limit then has to be squared as
    // well, so for a length of 3 compare with 9.
    constexpr float SqrLength() const { return x * x + y * y; }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: 2D vectors widen implicitly
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr operator Vec2() const { return {x, y}; }  // NOLINT: and narrow, dropping z
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // z counts here. For a distance in the plane, convert both points to Vec2 first; a Vec2 passed
    // in is widened with z = 0.
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

// Red, green, blue, alpha in [0, 1].
struct Color {
    // A default colour is opaque white, not transparent black.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // t is used as given, unlike in math::Lerp, so a t outside [0, 1] runs past the end colours:
    // from 0 to 1 with t = 1.5 gives 1.5.
    static constexpr Color Lerp(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

// Axis-aligned box in world units.
struct Bounds {
    // min must not exceed max on either axis, or Contains is false for every point. With min (2,
    // 0) and max (6, 4) the centre is (4, 2), the size (4, 4) and the extents (2, 2).
    Vec2 min, max;
    constexpr Vec2 Center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    constexpr Vec2 Size() const { return {max.x - min.x, max.y - min.y}; }
    constexpr Vec2 Extents() const { return Size() * 0.5f; }
    constexpr bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    // Edges are included, as in Contains: a box ending at x = 1 overlaps one starting at x = 1
    // when their y ranges meet too.
    constexpr bool Overlaps(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y;
    }
    static constexpr Bounds FromCenter(Vec2 c, Vec2 size) { return {c - size * 0.5f, c + size * 0.5f}; }
};

namespace math {
inline constexpr float Deg2Rad = 0.017453292f;
inline constexpr float Rad2Deg = 57.29578f;
}  // namespace math

// v turned by degrees: counter-clockwise with y up, so clockwise on screen where y points down.
inline Vec2 Rotate(Vec2 v, float degrees) {
    if (degrees == 0.f) return v;
    // Degrees become radians once for both functions. (1, 0) turned by 90 has c near 0 and s = 1,
    // which gives (0, 1) up to rounding.
    float r = degrees * math::Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

namespace math {

// +1 for v >= 0, -1 otherwise: the sign used by all motion code.
constexpr float Sign(float v) { return v >= 0 ? 1.f : -1.f; }
// Expects lo <= hi. A NaN fails both comparisons and comes back unchanged.
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
// t is held to [0, 1], so the result stops at the ends: Lerp(10, 20, 1.5) is 20.
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    t = Clamp01(t);
    return a + (b - a) * t;
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    t = Clamp01(t);
    return a + (b - a) * t;
}
// Lands exactly on the target once it is within maxDelta, so repeated calls don't jitter around
// it: from 0 to 10 by 3 gives 3, 6, 9, 10. A negative maxDelta moves away from the target.
inline float MoveTowards(float cur, float target, float maxDelta) {
    return std::fabs(target - cur) <= maxDelta ? target : cur + Sign(target - cur) * maxDelta;
}
inline Vec3 MoveTowards(Vec3 cur, Vec3 target, float maxDelta) {
    Vec3 d = target - cur;
    float len = d.Length();
    // Steps along the straight line, not axis by axis: from the origin to (3, 4, 0) with maxDelta
    // 1 the length is 5 and the result (0.6, 0.8, 0). The zero test keeps a negative maxDelta from
    // dividing by a zero length.
    return (len <= maxDelta || len == 0.f) ? target : cur + d / len * maxDelta;
}

// Unsigned angle in degrees between two vectors, 0 when either is (nearly) zero.
inline float Angle(Vec2 a, Vec2 b) {
    float denom = std::sqrt(a.SqrLength() * b.SqrLength());
    if (denom < 1e-15f) return 0.f;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos would return
    // NaN.
    float c = Clamp(Vec2::Dot(a, b) / denom, -1.f, 1.f);
    return std::acos(c) * Rad2Deg;
}

// Critically damped spring toward target over smoothTime seconds; never overshoots.
// velocity is the caller's state between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
// Damps each axis by itself with its own component of velocity: an axis already at its target has
// its velocity cleared while the others keep moving.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = INFINITY);
}  // namespace math

}  // namespace ch
