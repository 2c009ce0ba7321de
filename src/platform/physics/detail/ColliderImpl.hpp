#pragma once
// What the physics layer keeps for each collider: its Box2D body and fixtures, what they were built
// from, and its place in the world's lists. Owned by the Collider; made and used by PhysicsWorld.
#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {
namespace physics {

struct BodyImpl;

// World pose of a scene object as the physics layer sees it.
struct Pose {
    Vec2 pos;
    float rot = 0;  // degrees
    Vec2 scale{1, 1};
    bool operator==(const Pose&) const = default;
};

struct ColliderImpl {
    Collider* collider = nullptr;
    uint32_t serial = 0;  // creation order, for stable query results
    ShapeKind kind = ShapeKind::None;
    bool active = false;  // enabled: its fixtures exist
    bool dirty = false;
    b2Body* body = nullptr;        // the body carrying the fixtures
    bool ownBody = false;          // a static body made for this collider alone (while it moves)
    int shelf = -1;                // else, resting without a RigidBody: a shared static body (Shelves)
    BodyImpl* attached = nullptr;  // the RigidBody carrying it
    std::vector<b2Fixture*> fixtures;
    std::vector<int> proxies;          // of the fixtures in the queries' tree (PhysicsQueries)
    int8_t proxyTree = -1;             // which (PhysicsQueries::TreeFor), -1 before the first
    std::vector<b2Body*> levelBodies;  // level geometry: its static body
    // What the fixtures were built from, to notice changes.
    Pose pose;  // world pose of the object at the last sync
    Pose rel;   // pose of the object in the body's frame
    Vec2 offset, size;
    float radius = 0;
    std::vector<Vec2> points;
    std::vector<std::vector<Vec2>> pieces;  // convex pieces of a polygon's points
    bool trigger = false;
    int layer = 0;
    Bounds bounds;
    uint32_t version = 1;  // bumps whenever the shape moves or changes
    bool changed = false;  // listed for the next trigger pass (since its version bumped)
    size_t changedIndex = 0;
    uint32_t triggerPass = 0;  // the last step whose trigger pass searched around it
    uint32_t queryStamp = 0;   // dedup within one query
    bool hot = false;          // moved lately (or made): in the trees of moving colliders
    bool pending = false;      // its object moved; listed for a sync before a query on its layer
    size_t hotIndex = 0;
    size_t listIndex = SIZE_MAX;
    ColliderImpl* nextOnObject = nullptr;  // the other active colliders of its object
    bool paired = false;                   // listed in ContactPairs' colliders with pairs
    uint32_t pairedWalk = 0;               // the step that list was last walked past it
    int firstPair = -1;                    // its contact and trigger pairs, linked through ContactPairs' pool
};

}  // namespace physics
}  // namespace ch
