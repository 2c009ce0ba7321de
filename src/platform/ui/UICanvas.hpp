#pragma once
// The root of a screen-space interface. The canvas covers the game view and measures it in
// reference units: the view is always 720 units high (scale by height) and as wide as its aspect
// makes it, 1280 at 16:9. Interface objects below it are drawn after the world, parents before
// children, siblings in order; canvases by sortOrder. Objects with interface behaviours but no
// canvas above them are drawn as if on a canvas of order 0.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"

namespace ch {

class UICanvas final : public Behaviour {
public:
    static constexpr float kReferenceWidth = 1280;
    static constexpr float kReferenceHeight = 720;

    int sortOrder = 0;

    // Screen pixels per reference unit.
    static float Scale();
    // The whole canvas in reference units.
    static Bounds CanvasRect();
};

}  // namespace ch
