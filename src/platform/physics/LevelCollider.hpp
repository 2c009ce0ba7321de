#pragma once
// The static geometry of a level: the shapes a map gives (merged tile runs, Solid and Through
// objects), held as fixtures of static bodies rather than one body per tile, so that a physics
// step costs the same whatever the size of the level. Shapes are grouped by tag and physics
// layer; each group is a child object carrying a LevelPartCollider (one static body), so a hit on
// the level reports a collider whose Tag() is the shape's tag ("Through" for one-way platforms)
// and whose Layer() is its layer.
//
// Shapes are in this object's coordinates (world units when the object sits at the origin). They
// are built when the behaviour is enabled; after changing shapes, or moving the object, call
// Rebuild(). A shape that cannot be built (no area, too few points) is reported and skipped.
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/StaticShape.hpp"

namespace ch {

class LevelPartCollider;

class LevelCollider final : public Behaviour {
public:
    std::vector<StaticShape> shapes;
    // Physics layer for each StaticShape::layerIndex; an index outside it, or a negative entry,
    // uses this object's layer. An empty tag uses this object's tag.
    std::vector<int> layerOfShapeLayer;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Rebuild();
    // The group colliders, one per (tag, layer), in order of first appearance in shapes.
    std::vector<LevelPartCollider*> Parts() const;

private:
    std::vector<Ref<LevelPartCollider>> parts_;
};

// One (tag, layer) group of a LevelCollider's shapes. Made and owned by the LevelCollider.
class LevelPartCollider final : public Collider {
public:
    Ref<LevelCollider> level;
    std::vector<int> shapeIndices;  // into level->shapes
    ShapeKind Kind() const override { return ShapeKind::Level; }
};

}  // namespace ch
