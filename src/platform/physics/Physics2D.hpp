#pragma once
// Queries against the colliders of the current World. Every query takes a layer mask; hits carry
// the collider, so its object, tag and layer can be read. No heap allocation per query except
// into the caller's output vectors.
//
// A collider is where its transform is, at every query and step. Its shape fields, isTrigger and
// its object's layer are read when it is enabled and at the step after, when its object moves,
// and on MarkDirty().
#include <vector>

#include "platform/core/Layers.hpp"
#include "platform/core/Math.hpp"

namespace ch {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;  // from the origin (for casts: the distance the shape travelled)
    float fraction = 0;  // distance / length of the cast
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D final {
public:
    // World gravity for rigid bodies (times each body's gravity scale).
    static Vec2 Gravity();
    static void SetGravity(Vec2 g);
    // Whether queries report trigger colliders (default true).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    // Layer pairs that neither touch nor trigger each other (queries go by their masks alone).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // First hit along direction (normalised inside) within distance. A ray starting inside a
    // collider hits it at distance 0 with the normal pointing back along the ray.
    static RaycastHit Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask);
    // Every hit of a circle moved along direction, nearest first (ties broken by collider order).
    static int CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask,
                             std::vector<RaycastHit>& out);
    static RaycastHit CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask);
    // Colliders overlapping a circle or a box, in a stable order (creation order of the colliders).
    static int OverlapCircleAll(Vec2 center, float radius, LayerMask mask, std::vector<Collider*>& out);
    static Collider* OverlapCircle(Vec2 center, float radius, LayerMask mask);
    static int OverlapBoxAll(const Bounds& box, LayerMask mask, std::vector<Collider*>& out);
    static Collider* OverlapPoint(Vec2 point, LayerMask mask);

    // Outlines of colliders for the debug view (render/DebugDraw).
    struct DebugLine {
        Vec2 a, b;
        Color color;
    };
    // Outlines of the enabled colliders (those touching view only, when given): solid green,
    // triggers yellow, level geometry blue. Appends to out.
    static void ColliderOutlines(std::vector<DebugLine>& out, const Bounds* view = nullptr);
};

}  // namespace ch
