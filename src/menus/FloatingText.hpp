#pragma once
// A short text over the world (points of a coin, a kill, a heal): rises, fades out and removes
// its object. The game manager makes it from a template as a child of the menu manager's object
// and places it at the screen point of a world position.
#include <string>

#include "flow/IFloatingText.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class UIText;

class FloatingText final : public Behaviour, public IFloatingText {
public:
    Ref<UIText> floatingText;  // the label; the one on this object when unset
    float riseSpeed = 60;      // reference units per second
    float lifeTime = 1;        // seconds until gone

    // The colour first, then the text.
    void SetText(const std::string& text, Color color) override;

    void OnUpdate() override;

    float Age() const { return age_; }

private:
    UIText* Label() const;

    float age_ = 0;
    Color color_ = Color::White();
    mutable Ref<UIText> own_;  // the one on this object, found once: updates run every frame
};

}  // namespace ch
