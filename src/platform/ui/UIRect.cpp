/*
 * Finds where an interface object lies by walking up its parents to a canvas and combining
 * anchors, pivot, position and scale on the way down. Each level yields a Frame; PlaceUi maps its
 * corners to canvas units and ScreenRect turns those into pixels. SetScreenPosition runs the
 * parent's map backwards to get a local position. Nothing is cached here, so every call walks the
 * chain again.
 */
#include "platform/ui/UIRect.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/ui/UICanvas.hpp"

namespace ch {

CH_REGISTER(UIRect) {
    t.Field("anchorMin", &UIRect::anchorMin);
    t.Field("anchorMax", &UIRect::anchorMax);
    t.Field("pivot", &UIRect::pivot);
    t.Field("size", &UIRect::size);
}

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// A node's rectangle in its own unscaled space, and the map from that space to canvas units:
// canvas = offset + scale * local.
struct Frame {
    Bounds local;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
};

Frame CanvasFrame() { return {UICanvas::CanvasRect(), {0, 0}, {1, 1}}; }

// The anchors' reference point of obj inside its parent's frame.
Vec2 ReferencePoint(const SceneObject& obj, const Frame& parent, Vec2& rectSize, Vec2& pivot) {
    const UIRect* r = obj.Get<UIRect>();
    Vec2 aMin = r ? r->anchorMin : Vec2{0, 0}, aMax = r ? r->anchorMax : Vec2{1, 1};
    pivot = r ? r->pivot : Vec2{0.5f, 0.5f};
    Vec2 span = parent.local.Size();
    Vec2 lo = parent.local.min + Mul(aMin, span), hi = parent.local.min + Mul(aMax, span);
    // Parent 200 wide, anchors 0 and 1, size.x -20: 180 wide. With equal anchors hi - lo is 0 and
    // size alone counts.
    rectSize = (hi - lo) + (r ? r->size : Vec2{0, 0});
    return lo + Mul(hi - lo, pivot);
}

Frame FrameOf(const SceneObject& obj) {
    // The walk ends at a canvas, whose own transform and UIRect are ignored.
    if (obj.Get<UICanvas>()) return CanvasFrame();
    Frame parent = obj.Parent() ? FrameOf(*obj.Parent()) : CanvasFrame();
    Vec2 size, pivot;
    Vec2 pv = ReferencePoint(obj, parent, size, pivot) + obj.transform.LocalPosition().xy();
    Vec2 k = obj.transform.LocalScale().xy();
    Frame f;
    f.local = {pv - Mul(size, pivot), pv + Mul(size, Vec2{1, 1} - pivot)};
    f.scale = Mul(parent.scale, k);
    // Keeps the pivot in place under the scale. With an unscaled parent at offset 0, pv.x 100 and
    // k.x 2, the offset is -100, and local 100 maps to -100 + 2 * 100 = 100.
    f.offset = parent.offset + Mul(parent.scale, Mul(pv, Vec2{1 - k.x, 1 - k.y}));
    return f;
}
}  // namespace

UiPlacement PlaceUi(const SceneObject& object) {
    Frame f = FrameOf(object);
    Vec2 a = f.offset + Mul(f.scale, f.local.min), b = f.offset + Mul(f.scale, f.local.max);
    // A negative scale swaps the corners, so they are put in order again; the returned scale keeps
    // its sign.
    return {{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}}, f.scale};
}

Bounds UIRect::ScreenRect() const {
    Bounds r = PlaceUi(Owner()).rect;
    float s = UICanvas::Scale();
    return {r.min * s, r.max * s};
}

void UIRect::SetScreenPosition(Vec2 screen) {
    const SceneObject& obj = Owner();
    Frame parent = obj.Parent() && !obj.Get<UICanvas>() ? FrameOf(*obj.Parent()) : CanvasFrame();
    Vec2 size, pivotFrac;
    Vec2 ref = ReferencePoint(obj, parent, size, pivotFrac);
    Vec2 target = screen / UICanvas::Scale();
    // A parent scaled to 0 has no inverse, so that axis falls back to 0 instead of dividing by
    // zero.
    Vec2 local{parent.scale.x != 0 ? (target.x - parent.offset.x) / parent.scale.x : 0.f,
               parent.scale.y != 0 ? (target.y - parent.offset.y) / parent.scale.y : 0.f};
    Vec2 pos = local - ref;
    GetTransform().SetLocalPosition({pos.x, pos.y, GetTransform().LocalPosition().z});
}

}  // namespace ch
