#pragma once
// A button: a press and release over it clicks it, which calls the operation `onClick` by name
// on every behaviour of `target` (its own object when unset). onPointerDown and onPointerUp are
// called the same way when a pointer goes down on it and when that pointer is released, wherever
// (on-screen controls); every pointer (mouse, each finger) presses its own button. While pressed
// the graphic on its object is tinted with pressedColor, and targetGraphic (the image on its
// object when unset) shows pressedSprite if one is set; not interactable, it is tinted with
// disabledColor. Hovered by the mouse or holding the keyboard's focus (see UiFocus) it shows
// highlightedSprite and is tinted with highlightedColor; a navigable button is one the arrow keys and a controller can
// move to.
#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/Sprite.hpp"

namespace ch {

class UIImage;

class UIButton final : public Behaviour {
public:
    Ref<SceneObject> target;
    std::string onClick;
    std::string onPointerDown;
    std::string onPointerUp;
    bool interactable = true;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Color highlightedColor{1.f, 1.f, 1.f, 1.f};  // hovered or focused (white: no tint)
    Ref<UIImage> targetGraphic;
    Sprite pressedSprite;
    Sprite highlightedSprite;  // while hovered or focused (and not pressed)
    bool navigable = true;     // false: reached by pointer (and its own key) only, like the pause button

    // Engine only: the focus navigation and the pointers mark the button they are on.
    void SetHighlighted(bool on);
    bool Highlighted() const { return highlighted_; }
    void SetHovered(bool on);
    bool Hovered() const { return hovered_; }
    // Reached by the focus navigation: shown, enabled, interactable, navigable and clicked (not held).
    bool Focusable() const;

    void OnCreate() override;
    void OnDisable() override;

    // Calls onClick as a press would; false (nothing called) when the button is inactive or not
    // interactable.
    bool Click();
    // A button held by pointer-down and pointer-up operations rather than clicked.
    bool Holds() const { return !onPointerDown.empty() || !onPointerUp.empty(); }
    bool Pressed() const { return presses_ > 0; }
    Color Tint() const;

    // Engine only: the canvas's pointer handling.
    void PointerDown();
    void PointerUp(bool over);

private:
    void Send(const std::string& op, const char* what);
    void ShowState();
    int presses_ = 0;
    Sprite releasedSprite_;  // targetGraphic's own sprite while another shows
    bool swapped_ = false;
    bool highlighted_ = false;
    bool hovered_ = false;
};

}  // namespace ch
