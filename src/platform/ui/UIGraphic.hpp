#pragma once
// Base of interface pieces that draw (images, text labels). The drawn colour is `color` with its
// alpha multiplied by a fade alpha that CrossFadeAlpha moves over time. Pointer presses go to the
// topmost graphic under the pointer that is a raycast target, and from there to the nearest
// button on it or above it; a graphic that is not a target lets presses through.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/Drawable.hpp"

namespace ch {

class Painter;

class UIGraphic : public Behaviour, public AnimTarget {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    void OnUpdate() override;

    // Moves the fade alpha to `alpha` over `duration` seconds (game time, or real time when
    // ignoreTimeScale). A duration of 0 sets it at once.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    void SetAlpha(float alpha);
    float GetAlpha() const { return alpha_; }

    // Engine only: draw into the screen rectangle (pixels); tint already holds the colour,
    // the fade and a pressed button's look.
    virtual void DrawUi(Painter& painter, const Bounds& screenRect, Vec2 scale, Color tint) = 0;

    void SetAnimatedFrame(const std::shared_ptr<SpriteSheet>&, const std::string&, int) override {}
    const SpriteSheet* ShownSheet() const override { return nullptr; }
    void SetAnimatedAlpha(float a) override { color.a = a; }

private:
    float alpha_ = 1;
    float fadeFrom_ = 1, fadeTo_ = 1, fadeTime_ = 0, fadeDuration_ = 0;
    bool fadeUnscaled_ = false;
};

}  // namespace ch
