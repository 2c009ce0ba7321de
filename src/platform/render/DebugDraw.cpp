/*
 * Filters debug lines by kind and by the world's gizmo pass, then stores them for the renderer.
 */
#include "platform/render/DebugDraw.hpp"

namespace ch {

void DebugDraw::SetFlags(unsigned flags) {
    flags_ = flags & kAll;
    world_.ShowGizmos(flags_ != 0);
    // Lines already taken this frame would otherwise stay in Lines() until the next BeginFrame.
    if (!flags_) lines_.clear();
}

void DebugDraw::Segment(Kind kind, Vec2 a, Vec2 b, Color color) {
    if (Shows(kind) && world_.DrawingGizmos()) lines_.push_back({a, b, color});
}

void DebugDraw::Rect(Kind kind, const Bounds& box, Color color) {
    const Vec2 size = box.Size();
    Ray(kind, box.min, {size.x, 0}, color);
    Ray(kind, box.min, {0, size.y}, color);
    Ray(kind, box.max, {-size.x, 0}, color);
    Ray(kind, box.max, {0, -size.y}, color);
}

}  // namespace ch
