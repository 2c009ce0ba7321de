#pragma once
// A texture drawn over the whole game view with a tint, after the world and the canvas (fades).
// Without a texture the tint colour fills the view.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/Texture.hpp"

namespace ch {

class ScreenOverlay final : public Behaviour {
public:
    Asset<Texture> texture;
    Color color = Color::White();
    int order = 0;  // higher draws later (on top)
};

}  // namespace ch
