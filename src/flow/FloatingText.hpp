#pragma once
// A short text over the world (points of a coin, a kill, a heal): rises, fades out and removes
// its object. Lives on a screen-space object with a UIText (and a UIRect that places it).
#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"

namespace ch {

class FloatingText final : public Behaviour {
public:
    float riseSpeed = 60;  // reference units per second
    float lifeTime = 1;    // seconds until gone

    void SetText(const std::string& text, Color color);

    void OnUpdate() override;

    float Age() const { return age_; }

private:
    float age_ = 0;
    Color color_ = Color::White();
};

}  // namespace ch
