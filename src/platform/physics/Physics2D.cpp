/*
 * Forwards each static query and setting to the PhysicsWorld that is current at the time of the
 * call. Nothing is stored here, so gravity, ignored layers and the trigger setting belong to that
 * world. For circles, the All forms pass an output list and the single forms a slot for the first
 * result, both to the same world method.
 */
#include "platform/physics/Physics2D.hpp"

#include "platform/core/World.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace ch {
namespace {
PhysicsWorld& P() { return PhysicsWorld::Current(); }
}  // namespace

Vec2 Physics2D::Gravity() { return P().Gravity(); }
void Physics2D::SetGravity(Vec2 g) { P().SetGravity(g); }
bool Physics2D::QueriesHitTriggers() { return P().queriesHitTriggers; }
void Physics2D::SetQueriesHitTriggers(bool hit) { P().queriesHitTriggers = hit; }
void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) { P().IgnoreLayers(layerA, layerB, ignore); }
// The world records which layers interact, so the answer is turned round here; a layer outside 0
// to 31 counts as interacting and gives false.
bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) { return !P().LayersInteract(layerA, layerB); }

RaycastHit Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    return P().Raycast(origin, direction, distance, mask);
}

int Physics2D::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask,
                             std::vector<RaycastHit>& out) {
    return P().CircleCast(origin, radius, direction, distance, mask, &out, nullptr);
}

RaycastHit Physics2D::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask) {
    // Starts with a null collider, which reads as no hit unless the cast fills it in.
    RaycastHit hit;
    P().CircleCast(origin, radius, direction, distance, mask, nullptr, &hit);
    return hit;
}

int Physics2D::OverlapCircleAll(Vec2 center, float radius, LayerMask mask, std::vector<Collider*>& out) {
    return P().OverlapCircle(center, radius, mask, &out, nullptr);
}

Collider* Physics2D::OverlapCircle(Vec2 center, float radius, LayerMask mask) {
    Collider* first = nullptr;
    P().OverlapCircle(center, radius, mask, nullptr, &first);
    return first;
}

int Physics2D::OverlapBoxAll(const Bounds& box, LayerMask mask, std::vector<Collider*>& out) {
    return P().OverlapBox(box, mask, &out);
}

Collider* Physics2D::OverlapPoint(Vec2 point, LayerMask mask) { return P().OverlapPoint(point, mask); }

void Physics2D::ColliderOutlines(std::vector<DebugLine>& out, const Bounds* view) { P().Outlines(out, view); }

}  // namespace ch
