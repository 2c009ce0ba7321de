#pragma once
// Fades the whole screen in from a colour, then removes its object (made on every return to a
// checkpoint).
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/render/ScreenOverlay.hpp"
#include "platform/render/Texture.hpp"

namespace ch {

class CameraFadeInEffect final : public Behaviour {
public:
    Asset<Texture> whiteTexture;
    Color color = Color::Black();
    float time = 1;  // seconds

    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

    Color CurrentColor() const { return colorLerp; }

private:
    void Paint();

    float currentTime = 0;
    Color colorLerp;
    Ref<ScreenOverlay> overlay_;
};

}  // namespace ch
