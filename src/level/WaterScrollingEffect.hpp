#pragma once
// Scrolls the water texture of its own renderer sideways over time.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace ch {

class WaterScrollingEffect final : public Behaviour {
public:
    float speed = 0;  // texture widths per second

    void OnStart() override;
    void OnUpdate() override;

private:
    Ref<SpriteRenderer> water;
};

}  // namespace ch
