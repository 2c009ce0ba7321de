#pragma once
// Leaps its object straight up from where it started and lets it fall back there under gravity,
// then waits and leaps again: the jumps of a fireball out of lava. The path is worked out from the
// time since the leap, so every leap is the same at any frame rate. Starts again from the bottom,
// waiting, each time the object is switched on.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"

namespace ch {

class LeapCycle final : public Behaviour {
public:
    float height = 4;    // units above the start at the top of a leap
    float gravity = 20;  // units/s², down
    float waitTime = 1;  // s at the bottom before each leap (also the first)

    bool Waiting() const { return waiting_; }

    void OnStart() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    void Restart();

    Vec3 base_;
    float clock_ = 0;  // s since the wait or the leap began
    bool waiting_ = true;
    bool placed_ = false;  // base_ taken
};

}  // namespace ch
