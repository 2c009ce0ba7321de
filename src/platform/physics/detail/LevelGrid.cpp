/*
 * Sorts the level's static fixtures into a uniform grid, and works out which cells a box covers
 * and which stretch of a segment crosses the grid. Rebuild gathers the fixtures of the active
 * parts, picks a cell size that keeps the table bounded, and fills one flat table of item numbers.
 * CellRange serves both the filing here and the lookups in the header's templates, so both sides
 * widen by the same margin. Items hold raw fixture pointers, so the grid has to be marked dirty
 * whenever the level's bodies change.
 */
#include "platform/physics/detail/LevelGrid.hpp"

#include <cmath>

#include "platform/core/Layers.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/physics/Collider.hpp"

namespace ch::physics {
namespace {

// A fixture's shape's own box in world coordinates (level bodies sit at the origin), without the
// polygon skin that Box2D's exact tests here leave out.
b2AABB ShapeBox(const b2Fixture& f, int child) {
    b2AABB box;
    f.GetShape()->ComputeAABB(&box, f.GetBody()->GetTransform(), child);
    if (f.GetType() != b2Shape::e_circle) {
        const float r = f.GetShape()->m_radius;
        box.lowerBound += b2Vec2(r, r);
        box.upperBound -= b2Vec2(r, r);
    }
    return box;
}

}  // namespace

// The test is written as a negated "all true" so that a NaN coordinate also fails it. A box partly
// outside is clamped to the edge cells. With no cells, x1 and y1 come out as -1 at most, so loops
// over the range do nothing.
bool LevelGrid::CellRange(const b2AABB& box, int& x0, int& y0, int& x1, int& y1) const {
    const float lx = (box.lowerBound.x - kMargin - origin_.x) * inv_,
                ly = (box.lowerBound.y - kMargin - origin_.y) * inv_;
    const float hx = (box.upperBound.x + kMargin - origin_.x) * inv_,
                hy = (box.upperBound.y + kMargin - origin_.y) * inv_;
    if (!(hx >= 0 && hy >= 0 && lx < static_cast<float>(nx_) && ly < static_cast<float>(ny_))) return false;
    x0 = std::max(0, static_cast<int>(std::floor(lx)));
    y0 = std::max(0, static_cast<int>(std::floor(ly)));
    x1 = std::min(nx_ - 1, static_cast<int>(std::floor(hx)));
    y1 = std::min(ny_ - 1, static_cast<int>(std::floor(hy)));
    return true;
}

// Slab test: t0 and t1 come in as the allowed range and each axis can only shrink it. With a slab
// from 0 to 10, a start at -5 and direction 1, the axis leaves 5 to 15.
bool LevelGrid::Clip(Vec2 o, Vec2 d, float& t0, float& t1) const {
    const float lo[2] = {origin_.x - 2 * kMargin, origin_.y - 2 * kMargin};
    const float hi[2] = {origin_.x + static_cast<float>(nx_) * cell_ + 2 * kMargin,
                         origin_.y + static_cast<float>(ny_) * cell_ + 2 * kMargin};
    const float p[2] = {o.x, o.y}, v[2] = {d.x, d.y};
    for (int k = 0; k < 2; ++k) {
        // Parallel to this axis there is nothing to divide by: the segment is inside the slab for
        // its whole length or not at all.
        if (v[k] == 0) {
            if (p[k] < lo[k] || p[k] > hi[k]) return false;
            continue;
        }
        float a = (lo[k] - p[k]) / v[k], b = (hi[k] - p[k]) / v[k];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    // Rounded a little outwards: the pieces' own boxes are widened anyway.
    t0 = std::max(0.f, t0 - kMargin);
    return t0 <= t1;
}

void LevelGrid::Rebuild(const std::vector<ColliderImpl*>& levelParts) {
    dirty_ = false;
    items_.clear();
    parts_.clear();
    for (ColliderImpl* part : levelParts) {
        if (!part->active) continue;
        parts_.push_back(part);
        for (b2Body* body : part->levelBodies)
            for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
                for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
                    items_.push_back({f->GetAABB(child), f, part, child});
    }
    // Leaves a valid empty grid if there are no items. Stamps restart at 0 and NextStamp moves on
    // to 1 before a query compares them, so no item looks seen already.
    nx_ = ny_ = 0;
    cellStart_.assign(1, 0);
    cellItems_.clear();
    stamps_.assign(items_.size(), 0);
    stamp_ = 0;
    if (items_.empty()) return;
    std::vector<b2AABB> boxes;
    boxes.reserve(items_.size());
    b2AABB all = ShapeBox(*items_[0].fixture, items_[0].child);
    for (const Item& it : items_) {
        boxes.push_back(ShapeBox(*it.fixture, it.child));
        all.Combine(boxes.back());
    }
    // Cells of a unit (whole tiles then sit in 2 x 2 cells), larger for a huge level.
    cell_ = 1;
    for (;;) {
        // The half-cell shift keeps tile edges off cell borders. A tile from 3 to 4, widened to
        // 2.999 to 4.001, falls in two cells from origin 2.5, but would touch three from origin 3.
        origin_ = {std::floor(all.lowerBound.x) - 0.5f * cell_, std::floor(all.lowerBound.y) - 0.5f * cell_};
        inv_ = 1 / cell_;
        // Counted in double, so that the product cannot overflow for a huge level. About 5000 x
        // 2000 units is too many cells of size 1 and fits with size 2.
        const double w = std::floor((all.upperBound.x + kMargin - origin_.x) * inv_) + 1;
        const double h = std::floor((all.upperBound.y + kMargin - origin_.y) * inv_) + 1;
        if (w * h <= kMaxCells || cell_ > 1e6f) {
            nx_ = static_cast<int>(std::min(w, double(kMaxCells)));
            ny_ = static_cast<int>(std::min(h, double(kMaxCells) / nx_));
            break;
        }
        cell_ *= 2;
    }
    // Counted, then filled: every item into each cell of its widened box.
    cellStart_.assign(static_cast<size_t>(nx_) * ny_ + 1, 0);
    auto each = [&](auto&& fn) {
        for (uint32_t i = 0; i < items_.size(); ++i) {
            int x0, y0, x1, y1;
            if (!CellRange(boxes[i], x0, y0, x1, y1)) continue;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    fn(static_cast<uint32_t>(y) * static_cast<uint32_t>(nx_) + static_cast<uint32_t>(x), i);
        }
    };
    // Counts go one slot late so that the running sum turns them into starts: counts 2, 0, 1
    // become 0, 2, 2, 3.
    each([&](uint32_t c, uint32_t) { ++cellStart_[c + 1]; });
    for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    cellItems_.resize(cellStart_.back());
    // The write positions are a copy, since cellStart_ must keep the starts for the queries.
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    each([&](uint32_t c, uint32_t i) { cellItems_[fill[c]++] = i; });
}

uint32_t LevelGrid::Layers() const {
    uint32_t bits = 0;
    for (const ColliderImpl* part : parts_) bits |= ch::LayerMask::Of(part->collider->Owner().layer).bits;
    return bits;
}

}  // namespace ch::physics
