#include "platform/physics/Geometry.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace ch::physics {
namespace {

// Below this a point counts as on a surface rather than inside or outside it.
constexpr float kSurface = 1e-5f;

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

int Orientation(Vec2 a, Vec2 b, Vec2 c) {
    float v = Cross(b - a, c - a);
    float scale = std::max((b - a).SqrLength(), (c - a).SqrLength());
    if (std::fabs(v) <= 1e-9f * scale) return 0;
    return v > 0 ? 1 : -1;
}

bool OnSegment(Vec2 a, Vec2 b, Vec2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

bool SegmentsMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    int o1 = Orientation(a, b, c), o2 = Orientation(a, b, d), o3 = Orientation(c, d, a), o4 = Orientation(c, d, b);
    if (o1 != o2 && o3 != o4) return true;
    return (o1 == 0 && OnSegment(a, b, c)) || (o2 == 0 && OnSegment(a, b, d)) || (o3 == 0 && OnSegment(c, d, a)) ||
           (o4 == 0 && OnSegment(c, d, b));
}

bool ConvexCycle(const std::vector<Vec2>& p, const std::vector<int>& cycle) {
    size_t n = cycle.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = p[cycle[i]], b = p[cycle[(i + 1) % n]], c = p[cycle[(i + 2) % n]];
        if (Cross(b - a, c - b) < -1e-7f * (b - a).Length() * (c - b).Length()) return false;
    }
    return true;
}

// Joins neighbouring pieces while the result stays convex and small enough.
void MergePieces(const std::vector<Vec2>& p, std::vector<std::vector<int>>& polys, size_t maxVertices) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t ai = 0; ai < polys.size() && !merged; ++ai) {
            for (size_t bi = ai + 1; bi < polys.size() && !merged; ++bi) {
                auto& A = polys[ai];
                auto& B = polys[bi];
                for (size_t ia = 0; ia < A.size() && !merged; ++ia) {
                    int u = A[ia], v = A[(ia + 1) % A.size()];
                    for (size_t ib = 0; ib < B.size(); ++ib) {
                        if (B[ib] != v || B[(ib + 1) % B.size()] != u) continue;
                        if (A.size() + B.size() - 2 > maxVertices) break;
                        std::vector<int> m;
                        for (size_t k = 0; k < A.size(); ++k) m.push_back(A[(ia + 1 + k) % A.size()]);  // v .. u
                        for (size_t k = 2; k < B.size(); ++k) m.push_back(B[(ib + k) % B.size()]);       // after u, before v
                        if (ConvexCycle(p, m)) {
                            A = std::move(m);
                            polys.erase(polys.begin() + static_cast<std::ptrdiff_t>(bi));
                            merged = true;
                        }
                        break;
                    }
                }
            }
        }
    }
}

}  // namespace

std::vector<std::vector<Vec2>> SplitConvex(const std::vector<Vec2>& polygon, int maxVertices) {
    constexpr float kWeld = 1e-6f;
    std::vector<Vec2> p;
    for (Vec2 q : polygon)
        if (p.empty() || (q - p.back()).SqrLength() > kWeld * kWeld) p.push_back(q);
    while (p.size() > 1 && (p.front() - p.back()).SqrLength() <= kWeld * kWeld) p.pop_back();
    if (p.size() < 3) return {};
    double area2 = 0;
    for (size_t i = 0; i < p.size(); ++i) area2 += Cross(p[i], p[(i + 1) % p.size()]);
    if (std::fabs(area2) < 1e-9) return {};
    if (area2 < 0) std::reverse(p.begin(), p.end());
    // Points on a straight line between their neighbours add nothing.
    for (bool changed = true; changed && p.size() >= 3;) {
        changed = false;
        for (size_t i = 0; i < p.size(); ++i) {
            Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
            if (Orientation(a, b, c) == 0 && Dot(b - a, c - b) > 0) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                break;
            }
        }
    }
    size_t n = p.size();
    if (n < 3) return {};
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a corner
            if (SegmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return {};
        }

    std::vector<int> all(n);
    for (size_t i = 0; i < n; ++i) all[i] = static_cast<int>(i);
    std::vector<std::vector<int>> polys;
    size_t maxV = static_cast<size_t>(std::max(3, maxVertices));
    if (ConvexCycle(p, all)) {
        // A fan of pieces from the first corner.
        for (size_t start = 1; start + 1 < n; start += maxV - 2) {
            std::vector<int> piece{0};
            for (size_t k = start; k < n && piece.size() < maxV; ++k) piece.push_back(static_cast<int>(k));
            polys.push_back(std::move(piece));
        }
    } else {
        std::vector<int> idx = all;
        while (idx.size() > 3) {
            bool found = false;
            for (size_t k = 0; k < idx.size(); ++k) {
                int i0 = idx[(k + idx.size() - 1) % idx.size()], i1 = idx[k], i2 = idx[(k + 1) % idx.size()];
                if (Cross(p[i1] - p[i0], p[i2] - p[i1]) <= 0) continue;
                bool ear = true;
                for (int j : idx) {
                    if (j == i0 || j == i1 || j == i2) continue;
                    if (InTriangle(p[j], p[i0], p[i1], p[i2])) {
                        ear = false;
                        break;
                    }
                }
                if (!ear) continue;
                polys.push_back({i0, i1, i2});
                idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(k));
                found = true;
                break;
            }
            if (!found) return {};
        }
        polys.push_back(idx);
        MergePieces(p, polys, maxV);
    }
    std::vector<std::vector<Vec2>> out;
    for (auto& poly : polys) {
        std::vector<Vec2> piece;
        for (int i : poly) piece.push_back(p[i]);
        out.push_back(std::move(piece));
    }
    return out;
}

bool UsableConvex(const Vec2* points, int count, float minEdge) {
    if (count < 3) return false;
    double area2 = 0;
    for (int i = 0; i < count; ++i) {
        Vec2 a = points[i], b = points[(i + 1) % count];
        if ((b - a).SqrLength() < minEdge * minEdge) return false;
        area2 += Cross(a, b);
    }
    return std::fabs(area2) > static_cast<double>(minEdge) * minEdge;
}

bool RayCircle(Vec2 o, Vec2 d, float len, Vec2 c, float r, ShapeHit& hit) {
    Vec2 m = o - c;
    float dist = m.Length();
    float sep = dist - r;
    float b = Dot(m, d);
    if (sep < -kSurface) {
        hit = {0, -d, o};
        return true;
    }
    if (sep <= kSurface) {
        if (b >= 0 || dist == 0) return false;
        hit = {0, m / dist, o};
        return true;
    }
    if (b >= 0) return false;
    float cc = m.SqrLength() - r * r;
    float disc = b * b - cc;
    if (disc < 0) return false;
    float t = cc / (-b + std::sqrt(disc));  // the near root, without cancellation
    if (t > len) return false;
    Vec2 p = o + d * t;
    hit = {t, (p - c) / r, p};
    return true;
}

bool RaySegment(Vec2 o, Vec2 d, float len, Vec2 a, Vec2 b, ShapeHit& hit) {
    Vec2 e = b - a;
    float el = e.Length();
    if (el == 0) return false;
    Vec2 nrm{e.y / el, -e.x / el};
    float den = Dot(nrm, d);
    if (std::fabs(den) < 1e-12f) return false;
    float t = Dot(nrm, a - o) / den;
    if (t < -kSurface || t > len) return false;
    t = std::max(t, 0.f);
    Vec2 p = o + d * t;
    float s = Dot(p - a, e) / (el * el);
    if (s < 0 || s > 1) return false;
    hit = {t, den < 0 ? nrm : -nrm, p};
    return true;
}

float DistanceSegment(Vec2 p, Vec2 a, Vec2 b, Vec2* closest) {
    Vec2 e = b - a;
    float el2 = e.SqrLength();
    float s = el2 > 0 ? std::clamp(Dot(p - a, e) / el2, 0.f, 1.f) : 0.f;
    Vec2 q = a + e * s;
    if (closest) *closest = q;
    return (p - q).Length();
}

float DistancePolygon(Vec2 p, const Vec2* v, const Vec2* n, int count, Vec2* closest) {
    bool inside = true;
    for (int i = 0; i < count && inside; ++i)
        if (Dot(n[i], p - v[i]) > 0) inside = false;
    if (inside) {
        if (closest) *closest = p;
        return 0;
    }
    float best = FLT_MAX;
    for (int i = 0; i < count; ++i) {
        Vec2 q;
        float dist = DistanceSegment(p, v[i], v[(i + 1) % count], &q);
        if (dist < best) {
            best = dist;
            if (closest) *closest = q;
        }
    }
    return best;
}

bool SweepCircleCircle(Vec2 o, Vec2 d, float len, float r, Vec2 c, float rc, ShapeHit& hit) {
    float R = r + rc;
    Vec2 m = o - c;
    float b = Dot(m, d);
    float cc = m.SqrLength() - R * R;
    if (cc <= 0 || b >= 0) return false;
    float disc = b * b - cc;
    if (disc < 0) return false;
    float t = cc / (-b + std::sqrt(disc));
    if (t > len) return false;
    Vec2 nrm = (m + d * t) / R;
    hit = {t, nrm, c + nrm * rc};
    return true;
}

bool SweepCirclePolygon(Vec2 o, Vec2 d, float len, float r, const Vec2* v, const Vec2* n, int count, ShapeHit& hit) {
    bool any = false;
    ShapeHit best;
    best.t = FLT_MAX;
    for (int i = 0; i < count; ++i) {
        float den = Dot(n[i], d);
        if (den >= 0) continue;
        Vec2 a = v[i], b = v[(i + 1) % count];
        float t = (Dot(n[i], o - a) - r) / -den;
        if (t < 0 || t > len || t >= best.t) continue;
        Vec2 q = o + d * t - n[i] * r;
        Vec2 e = b - a;
        float s = Dot(q - a, e) / e.SqrLength();
        if (s < 0 || s > 1) continue;
        best = {t, n[i], q};
        any = true;
    }
    for (int i = 0; i < count; ++i) {
        ShapeHit h;
        if (SweepCircleCircle(o, d, len, r, v[i], 0, h) && h.t < best.t) {
            best = h;
            any = true;
        }
    }
    if (any) hit = best;
    return any;
}

bool SweepCircleSegment(Vec2 o, Vec2 d, float len, float r, Vec2 a, Vec2 b, ShapeHit& hit) {
    Vec2 e = b - a;
    float el = e.Length();
    if (el == 0) return SweepCircleCircle(o, d, len, r, a, 0, hit);
    Vec2 nrm{e.y / el, -e.x / el};
    Vec2 v[2] = {a, b};
    Vec2 n[2] = {nrm, -nrm};
    return SweepCirclePolygon(o, d, len, r, v, n, 2, hit);
}

}  // namespace ch::physics
