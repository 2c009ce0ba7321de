/*
 * Ages a floating label on each update, lifts it, fades it and destroys its object at the end of
 * its lifetime. SetText keeps the given colour, because the fade scales that stored alpha and not
 * the label's current one.
 */
#include "menus/FloatingText.hpp"

#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/ui/UIText.hpp"

namespace ch {

CH_REGISTER(FloatingText) {
    t.Field("floatingText", &FloatingText::floatingText);
    t.Field("riseSpeed", &FloatingText::riseSpeed);
    t.Field("lifeTime", &FloatingText::lifeTime);
}

UIText* FloatingText::Label() const {
    if (UIText* set = floatingText.Get()) return set;
    UIText* own = own_.Get();
    // A failed search leaves own_ empty, so the next call searches again.
    if (!own) own_ = own = Get<UIText>();
    return own;
}

void FloatingText::SetText(const std::string& text, Color color) {
    color_ = color;
    if (auto* label = Label()) {
        label->color = color;
        label->SetText(text);
    }
}

void FloatingText::OnUpdate() {
    age_ += Time::DeltaTime();
    Transform& t = GetTransform();
    Vec3 p = t.LocalPosition();
    p.y += riseSpeed * Time::DeltaTime();
    t.SetLocalPosition(p);
    if (auto* label = Label()) {
        // At age 0.25 of a lifetime of 1 this is 0.75; a lifetime of 0 or less skips the division.
        float left = lifeTime > 0 ? 1.f - age_ / lifeTime : 0.f;
        // Hidden while the game is paused: it would hang there over a still world.
        label->color.a = Time::TimeScale() == 0 ? 0.f : color_.a * math::Clamp01(left);
    }
    if (age_ >= lifeTime) GetWorld().Destroy(Owner());
}

}  // namespace ch
