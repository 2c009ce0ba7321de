/*
 * Turns pointer presses, hover and focus into a button's look and into named operations sent to a
 * scene object. PointerDown, PointerUp and the two setters change a press count and two flags;
 * ShowState swaps the target image's sprite to match them, and Tint works out a colour from the
 * same state when asked. Operations go through Send, and a click needs the button active and
 * interactable.
 */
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
    t.Field("highlightedColor", &UIButton::highlightedColor);
    t.Field("targetGraphic", &UIButton::targetGraphic);
    t.Field("pressedSprite", &UIButton::pressedSprite);
    t.Field("highlightedSprite", &UIButton::highlightedSprite);
    t.Field("navigable", &UIButton::navigable);
    t.OpFn("Click", [](UIButton& b) { b.Click(); });
}

void UIButton::OnCreate() {
    UiSystem::Attach(GetWorld());
    if (!targetGraphic) targetGraphic = Get<UIImage>();
}

void UIButton::OnDisable() {
    presses_ = 0;
    highlighted_ = hovered_ = false;
    ShowState();
}

bool UIButton::Focusable() const { return navigable && interactable && !Holds() && IsActiveAndEnabled(); }

void UIButton::SetHighlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    ShowState();
}

void UIButton::SetHovered(bool on) {
    if (hovered_ == on) return;
    hovered_ = on;
    ShowState();
}

// The picture of the moment on targetGraphic: pressed, else highlighted, else its own.
void UIButton::ShowState() {
    UIImage* image = targetGraphic.Get();
    if (!image) return;
    const Sprite* shown = nullptr;
    if (presses_ > 0 && pressedSprite)
        shown = &pressedSprite;
    else if ((highlighted_ || hovered_) && highlightedSprite)
        shown = &highlightedSprite;
    if (shown) {
        // Saved only on the first swap: going from highlighted to pressed would otherwise store
        // the highlighted sprite as the one to restore.
        if (!swapped_) releasedSprite_ = image->sprite;
        swapped_ = true;
        image->sprite = *shown;
    } else if (swapped_) {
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
    // The order is the priority: a disabled button that is still pressed shows disabledColor.
    if (!interactable) return disabledColor;
    if (presses_ > 0) return pressedColor;
    return highlighted_ || hovered_ ? highlightedColor : Color::White();
}

void UIButton::PointerDown() {
    ++presses_;
    ShowState();
    Send(onPointerDown, "pointer-down");
}

void UIButton::PointerUp(bool over) {
    // OnDisable may have zeroed the count while a pointer was still down, so a late release must
    // not take it below zero.
    if (presses_ > 0) --presses_;
    // With two fingers down, the first release leaves the count at 1 and the pressed look stays.
    if (presses_ == 0) ShowState();
    Send(onPointerUp, "pointer-up");
    // Checked after the pointer-up operation has run, so an operation that disables the button
    // also stops the click.
    if (over && IsActiveAndEnabled() && interactable) Send(onClick, "click");
}

}  // namespace ch
