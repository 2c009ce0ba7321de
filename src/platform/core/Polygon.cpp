#include "platform/core/Polygon.hpp"

#include <algorithm>
#include <cmath>

namespace ch {
namespace {

constexpr float kEps = 1e-6f;

float Cross(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// A fan about the first corner rather than the shoelace about the origin, whose products of
// large coordinates drown a small shape's area far from the origin.
float SignedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 1; i + 1 < p.size(); ++i) a += Cross(p[0], p[i], p[i + 1]);
    return a * 0.5f;
}

// Tolerance for "on a line" and "the same point", scaled to the polygon's own size: tiny and huge
// shapes behave alike, and one far from the origin keeps its narrow corners (measured from the
// origin instead, it welded away a slope tile's thin pieces at the far end of a level).
float Tolerance(const std::vector<Vec2>& p) {
    if (p.empty()) return 0;
    Vec2 lo = p[0], hi = p[0];
    for (Vec2 v : p) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    float size = std::max(hi.x - lo.x, hi.y - lo.y);
    return kEps * size * size;
}

void DropDuplicatesAndCollinear(std::vector<Vec2>& p, float tol) {
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            Vec2 prev = p[(i + p.size() - 1) % p.size()], cur = p[i], next = p[(i + 1) % p.size()];
            bool same = (cur - prev).SqrLength() <= tol;
            // A point on the line between its neighbours (not a spike doubling back) adds nothing.
            bool between = std::fabs(Cross(prev, cur, next)) <= tol && Vec2::Dot(cur - prev, next - cur) > 0;
            if (same || between) {
                p.erase(p.begin() + static_cast<long>(i));
                changed = true;
                break;
            }
        }
    }
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float tol) {
    return Cross(a, b, p) >= -tol && Cross(b, c, p) >= -tol && Cross(c, a, p) >= -tol;
}

bool ConvexCCW(const std::vector<Vec2>& p, float tol) {
    for (size_t i = 0; i < p.size(); ++i)
        if (Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < -tol) return false;
    return true;
}

bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool SelfIntersects(const std::vector<Vec2>& p) {
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours share a vertex
            if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    return false;
}

// Ear clipping of a simple counter-clockwise polygon into triangles (indices into p).
bool Triangulate(const std::vector<Vec2>& p, float tol, std::vector<std::vector<int>>* out) {
    std::vector<int> idx(p.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    while (idx.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
            if (Cross(p[a], p[b], p[c]) <= tol) continue;  // reflex or flat: not an ear
            bool empty = true;
            for (int k : idx) {
                if (k == a || k == b || k == c) continue;
                if ((p[k] - p[a]).SqrLength() <= tol || (p[k] - p[b]).SqrLength() <= tol ||
                    (p[k] - p[c]).SqrLength() <= tol)
                    continue;
                if (InTriangle(p[k], p[a], p[b], p[c], tol)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out->push_back({a, b, c});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) return false;
    }
    out->push_back(idx);
    return true;
}

std::vector<Vec2> Corners(const std::vector<Vec2>& p, const std::vector<int>& poly) {
    std::vector<Vec2> v;
    for (int i : poly) v.push_back(p[i]);
    return v;
}

// Joins pieces that share an edge while the union stays convex and small enough.
void MergePieces(const std::vector<Vec2>& p, std::vector<std::vector<int>>& polys, int maxVertices, float tol) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < polys.size() && !merged; ++i)
            for (size_t j = i + 1; j < polys.size() && !merged; ++j) {
                const auto &A = polys[i], &B = polys[j];
                for (size_t ai = 0; ai < A.size() && !merged; ++ai) {
                    int a = A[ai], b = A[(ai + 1) % A.size()];
                    auto bj = std::find(B.begin(), B.end(), b);
                    if (bj == B.end() || B[(static_cast<size_t>(bj - B.begin()) + 1) % B.size()] != a) continue;
                    // A walked from b round to a, then B's vertices strictly between a and b.
                    std::vector<int> u;
                    for (size_t k = 0; k < A.size(); ++k) u.push_back(A[(ai + 1 + k) % A.size()]);
                    size_t start = static_cast<size_t>(bj - B.begin()) + 1;  // a in B
                    for (size_t k = 1; k + 1 < B.size(); ++k) u.push_back(B[(start + k) % B.size()]);
                    std::vector<Vec2> pts = Corners(p, u);
                    if (!ConvexCCW(pts, tol)) continue;
                    // Vertices left on a straight edge by the join do not count.
                    std::vector<int> kept;
                    for (size_t k = 0; k < u.size(); ++k)
                        if (Cross(pts[(k + pts.size() - 1) % pts.size()], pts[k], pts[(k + 1) % pts.size()]) > tol)
                            kept.push_back(u[k]);
                    if (static_cast<int>(kept.size()) > maxVertices) continue;
                    polys[i] = kept;
                    polys.erase(polys.begin() + static_cast<long>(j));
                    merged = true;
                }
            }
    }
}

}  // namespace

std::vector<std::vector<Vec2>> ConvexPieces(std::vector<Vec2> polygon, int maxVertices) {
    float tol = Tolerance(polygon);
    if (!std::isfinite(tol)) return {};
    DropDuplicatesAndCollinear(polygon, tol);
    if (polygon.size() < 3) return {};
    float area = SignedArea(polygon);
    if (std::fabs(area) <= tol) return {};
    if (area < 0) std::reverse(polygon.begin(), polygon.end());
    if (SelfIntersects(polygon)) return {};
    if (ConvexCCW(polygon, tol) && static_cast<int>(polygon.size()) <= maxVertices) return {polygon};
    std::vector<std::vector<int>> polys;
    if (!Triangulate(polygon, tol, &polys)) return {};
    MergePieces(polygon, polys, maxVertices, tol);
    std::vector<std::vector<Vec2>> out;
    float covered = 0;
    for (const auto& poly : polys) {
        auto pts = Corners(polygon, poly);
        DropDuplicatesAndCollinear(pts, tol);
        float a = pts.size() >= 3 ? SignedArea(pts) : 0;
        if (a > tol) {
            out.push_back(std::move(pts));
            covered += a;
        }
    }
    // A polygon that runs back along itself (a spike, a slit) can leave a clockwise remainder;
    // the pieces kept then reach outside the outline, so it counts as crossing itself.
    float slack = 1e-4f * std::fabs(area) + tol * static_cast<float>(polygon.size());
    if (std::fabs(covered - std::fabs(area)) > slack) return {};
    return out;
}

}  // namespace ch
