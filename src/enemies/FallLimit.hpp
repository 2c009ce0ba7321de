#pragma once
// The height below which a body that fell out of the level is switched off: a little under the
// bottom of the level's bounds (the camera's Bounds box), or nowhere when the level has none.
#include <limits>

namespace ch {

class World;

class FallLimit final {
public:
    static constexpr float kMargin = 2;  // units under the bounds: the picture is out of view

    // Looked up once, before the first frame.
    void Find(World& world);
    bool Below(float y) const { return y < limit_; }
    float Limit() const { return limit_; }

private:
    float limit_ = -std::numeric_limits<float>::infinity();
};

}  // namespace ch
