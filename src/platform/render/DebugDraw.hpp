#pragma once
// The debug view (F3 in the window): lines of what behaviours check, drawn over the world. A
// behaviour adds its lines in OnDrawGizmos, the only time they are taken, and only for the kinds
// shown; the lines of a frame go at the start of the next. Collider outlines come from physics.
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/World.hpp"

namespace ch {

class DebugDraw final : public WorldModule {
public:
    enum Kind : unsigned {
        kRays = 1u << 0,         // what a behaviour looks along (an enemy's sight)
        kColliders = 1u << 1,    // every enabled collider in view
        kCameraFocus = 1u << 2,  // the area the camera keeps its target in
        kPaths = 1u << 3,        // routes and areas that move things
        kAll = kRays | kColliders | kCameraFocus | kPaths,
    };
    struct Line {
        Vec2 a, b;
        Color color;
    };

    explicit DebugDraw(World& world) : world_(world) {}
    static DebugDraw& Of(World& world) { return world.Module<DebugDraw>(); }

    unsigned Flags() const { return flags_; }
    bool Shows(Kind kind) const { return (flags_ & kind) != 0; }
    // Any kind shown turns the world's gizmo pass on; none turns it off.
    void SetFlags(unsigned flags);
    void Toggle() { SetFlags(flags_ ? 0u : unsigned(kAll)); }

    // Taken only inside OnDrawGizmos and while the kind is shown.
    void Segment(Kind kind, Vec2 a, Vec2 b, Color color);
    void Ray(Kind kind, Vec2 origin, Vec2 delta, Color color) { Segment(kind, origin, origin + delta, color); }
    void Rect(Kind kind, const Bounds& box, Color color);
    const std::vector<Line>& Lines() const { return lines_; }

    void BeginFrame() override { lines_.clear(); }

private:
    World& world_;
    unsigned flags_ = 0;
    std::vector<Line> lines_;
};

}  // namespace ch
