#pragma once
// A straight line between two points (ropes, beams). Points are in world units, or relative to the
// object's transform when useWorldSpace is off.
#include "platform/render/Drawable.hpp"

namespace ch {

class LineRenderer final : public Drawable {
public:
    Vec3 startPoint{0, 0, 0};
    Vec3 endPoint{1, 0, 0};
    float width = 0.05f;  // world units
    Color color = Color::White();
    bool useWorldSpace = true;

    // index 0 is the start, 1 the end.
    void SetPosition(int index, Vec3 point) { (index == 0 ? startPoint : endPoint) = point; }
    Vec3 GetPosition(int index) const { return index == 0 ? startPoint : endPoint; }

    void Draw(Painter& painter) override;
};

}  // namespace ch
