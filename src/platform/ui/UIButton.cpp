#include "platform/ui/UIButton.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/ui/UIImage.hpp"
#include "platform/ui/UiSystem.hpp"

namespace ch {

CH_REGISTER(UIButton) {
    t.Field("target", &UIButton::target);
    t.Field("onClick", &UIButton::onClick);
    t.Field("onPointerDown", &UIButton::onPointerDown);
    t.Field("onPointerUp", &UIButton::onPointerUp);
    t.Field("interactable", &UIButton::interactable);
    t.Field("pressedColor", &UIButton::pressedColor);
    t.Field("disabledColor", &UIButton::disabledColor);
    t.Field("targetGraphic", &UIButton::targetGraphic);
    t.Field("pressedSprite", &UIButton::pressedSprite);
    t.OpFn("Click", [](UIButton& b) { b.Click(); });
}

void UIButton::OnCreate() {
    UiSystem::Attach(GetWorld());
    if (!targetGraphic) targetGraphic = Get<UIImage>();
}

void UIButton::OnDisable() {
    presses_ = 0;
    ShowPressed(false);
}

void UIButton::ShowPressed(bool pressed) {
    UIImage* image = targetGraphic.Get();
    if (!image || !pressedSprite) return;
    if (pressed && !swapped_) {
        releasedSprite_ = image->sprite;
        image->sprite = pressedSprite;
        swapped_ = true;
    } else if (!pressed && swapped_) {
        image->sprite = releasedSprite_;
        swapped_ = false;
    }
}

void UIButton::Send(const std::string& op, const char* what) {
    if (op.empty()) return;
    SceneObject* to = target ? target.Get() : &Owner();
    if (!to->SendMessage(op))
        Log::Warning("Button '{}': no behaviour of '{}' has the {} operation '{}'", Owner().Path(), to->Path(), what,
                     op);
}

bool UIButton::Click() {
    if (!IsActiveAndEnabled() || !interactable) return false;
    Send(onClick, "click");
    return true;
}

Color UIButton::Tint() const {
    if (!interactable) return disabledColor;
    return presses_ > 0 ? pressedColor : Color::White();
}

void UIButton::PointerDown() {
    ++presses_;
    ShowPressed(true);
    Send(onPointerDown, "pointer-down");
}

void UIButton::PointerUp(bool over) {
    if (presses_ > 0) --presses_;
    if (presses_ == 0) ShowPressed(false);
    Send(onPointerUp, "pointer-up");
    if (over && IsActiveAndEnabled() && interactable) Send(onClick, "click");
}

}  // namespace ch
