/*
 * Runs the fade as a linear blend stepped once per update; a positive fadeDuration_ marks a fade
 * as running, so finishing and SetAlpha both stop it by zeroing that field.
 */
#include "platform/ui/UIGraphic.hpp"

#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch {

CH_REGISTER(UIGraphic) {
    t.Field("color", &UIGraphic::color);
    t.Field("raycastTarget", &UIGraphic::raycastTarget);
}

void UIGraphic::OnUpdate() {
    if (fadeDuration_ <= 0) return;
    fadeTime_ += fadeUnscaled_ ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    float t = math::Clamp01(fadeTime_ / fadeDuration_);
    alpha_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
    if (t >= 1) fadeDuration_ = 0;
}

void UIGraphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    if (duration <= 0) {
        SetAlpha(alpha);
        return;
    }
    // Starts from the alpha in effect now, so a fade that interrupts another does not jump.
    fadeFrom_ = alpha_;
    fadeTo_ = alpha;
    fadeTime_ = 0;
    fadeDuration_ = duration;
    fadeUnscaled_ = ignoreTimeScale;
}

void UIGraphic::SetAlpha(float alpha) {
    alpha_ = alpha;
    fadeDuration_ = 0;
}

}  // namespace ch
