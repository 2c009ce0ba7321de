#pragma once
// Where an interface object sits inside its parent's rectangle (the canvas for a top object), in
// reference units, y up. Anchors are fractions of the parent's rectangle: equal anchors pin a
// point, different anchors stretch. `size` is the size for pinned anchors and is added to the
// stretched span otherwise. The object's local position moves its pivot away from the anchors'
// reference point, its local scale scales it (and its children) about the pivot.
// An interface object without a UIRect fills its parent.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"

namespace ch {

class UIRect final : public Behaviour {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};

    // Rectangle in screen pixels (origin bottom-left), after every parent's placement and scale.
    Bounds ScreenRect() const;
    // Moves the object so that its pivot lands on a screen point (floating texts over the world).
    void SetScreenPosition(Vec2 screen);
};

// Layout of any interface object: its rectangle in reference units inside the canvas and the
// scale it is drawn at (the product of its and its parents' scales).
struct UiPlacement {
    Bounds rect;       // canvas units, min <= max
    Vec2 scale{1, 1};  // signed: negative mirrors
};
UiPlacement PlaceUi(const SceneObject& object);

}  // namespace ch
