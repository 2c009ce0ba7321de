#pragma once
// The level's static geometry for queries: every fixture of the level parts in a uniform grid of
// cells, so that a query near a character looks at the few tiles around it instead of walking a
// tree of thousands. Box2D keeps its own broadphase of the same fixtures for its contacts.
//
// A fixture is listed in every cell its box (without Box2D's polygon skin, widened by kMargin)
// touches, and a query looks at the cells of its own box widened the same way, so it sees every
// fixture that its exact test could accept. Rebuilt whole when the level changes (loading).
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/physics/detail/ColliderImpl.hpp"

namespace ch::physics {

class LevelGrid final {
public:
    struct Item {
        b2AABB aabb;  // the fixture's own box, as Box2D's proxy holds it
        const b2Fixture* fixture;
        ColliderImpl* collider;
        int child;
    };

    void MarkDirty() { dirty_ = true; }
    bool Dirty() const { return dirty_; }
    void Rebuild(const std::vector<ColliderImpl*>& levelParts);
    // Layers of the parts listed, as their objects have them now (queries read layers live).
    uint32_t Layers() const;

    // Calls visit(item) once for every item whose cells touch the box.
    template <class Visit>
    void Query(const b2AABB& box, Visit&& visit);
    // Walks the segment o + d t, 0 <= t <= len, in pieces from its start: visit(item) for the
    // items near each piece, then stop(t) with the distance covered so far (true ends the walk).
    template <class Visit, class Stop>
    void Ray(Vec2 o, Vec2 d, float len, Visit&& visit, Stop&& stop);

private:
    static constexpr float kMargin = 1e-3f;  // more than the exact tests' tolerances
    static constexpr uint32_t kMaxCells = 1u << 22;

    bool CellRange(const b2AABB& box, int& x0, int& y0, int& x1, int& y1) const;
    // The part [t0, t1] of the segment within the grid's box (widened); false when none.
    bool Clip(Vec2 o, Vec2 d, float& t0, float& t1) const;
    void NextStamp();
    // visit(item) once for each item of the cells x0..x1, y0..y1 not seen yet in this query.
    template <class Visit>
    void EachItem(int x0, int y0, int x1, int y1, Visit&& visit);

    std::vector<Item> items_;
    std::vector<uint32_t> cellStart_;  // items of cell c: cellItems_[cellStart_[c] .. cellStart_[c + 1])
    std::vector<uint32_t> cellItems_;
    std::vector<uint32_t> stamps_;  // per item: the last query that saw it
    uint32_t stamp_ = 0;
    Vec2 origin_;
    float cell_ = 1, inv_ = 1;
    int nx_ = 0, ny_ = 0;
    std::vector<const ColliderImpl*> parts_;
    bool dirty_ = true;
};

inline void LevelGrid::NextStamp() {
    if (++stamp_ == 0) {
        std::fill(stamps_.begin(), stamps_.end(), 0u);
        stamp_ = 1;
    }
}

template <class Visit>
void LevelGrid::EachItem(int x0, int y0, int x1, int y1, Visit&& visit) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const uint32_t c = static_cast<uint32_t>(y) * static_cast<uint32_t>(nx_) + static_cast<uint32_t>(x);
            for (uint32_t k = cellStart_[c], e = cellStart_[c + 1]; k < e; ++k) {
                const uint32_t item = cellItems_[k];
                if (stamps_[item] == stamp_) continue;
                stamps_[item] = stamp_;
                visit(items_[item]);
            }
        }
}

template <class Visit>
void LevelGrid::Query(const b2AABB& box, Visit&& visit) {
    int x0, y0, x1, y1;
    if (!CellRange(box, x0, y0, x1, y1)) return;
    NextStamp();
    // Cells hold the neighbours too: only items whose own box (with the margin) touches.
    const float lx = box.lowerBound.x - kMargin, ly = box.lowerBound.y - kMargin;
    const float hx = box.upperBound.x + kMargin, hy = box.upperBound.y + kMargin;
    EachItem(x0, y0, x1, y1, [&](const Item& it) {
        if (it.aabb.upperBound.x < lx || it.aabb.lowerBound.x > hx || it.aabb.upperBound.y < ly ||
            it.aabb.lowerBound.y > hy)
            return;
        visit(it);
    });
}

template <class Visit, class Stop>
void LevelGrid::Ray(Vec2 o, Vec2 d, float len, Visit&& visit, Stop&& stop) {
    float t0 = 0;
    if (nx_ == 0 || !Clip(o, d, t0, len)) return;
    NextStamp();
    const float piece = 2 * cell_;
    for (;;) {
        const float t1 = std::min(len, t0 + piece);
        const Vec2 a = o + d * t0, b = o + d * t1;
        b2AABB box;
        box.lowerBound = {std::min(a.x, b.x), std::min(a.y, b.y)};
        box.upperBound = {std::max(a.x, b.x), std::max(a.y, b.y)};
        int x0, y0, x1, y1;
        if (CellRange(box, x0, y0, x1, y1)) EachItem(x0, y0, x1, y1, visit);
        if (t1 >= len || stop(t1)) return;
        t0 = t1;
    }
}

}  // namespace ch::physics
