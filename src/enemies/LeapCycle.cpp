/*
 * Alternates between a wait and a leap on a single clock, placing the object by formula rather
 * than by a physics body. Restart puts both phases back to the beginning.
 */
#include "enemies/LeapCycle.hpp"

#include <cmath>

#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch {

CH_REGISTER(LeapCycle) {
    t.Field("height", &LeapCycle::height);
    t.Field("gravity", &LeapCycle::gravity);
    t.Field("waitTime", &LeapCycle::waitTime);
}

void LeapCycle::OnStart() {
    base_ = GetTransform().Position();
    placed_ = true;
    Restart();
}

void LeapCycle::OnEnable() {
    // Before OnStart has run there is no base_ to return to.
    if (placed_) Restart();
}

void LeapCycle::Restart() {
    GetTransform().SetPosition(base_);
    clock_ = 0;
    waiting_ = true;
}

void LeapCycle::OnUpdate() {
    if (height <= 0 || gravity <= 0) return;
    clock_ += Time::DeltaTime();
    if (waiting_) {
        if (clock_ < waitTime) return;
        waiting_ = false;
        // The time left over goes into the leap, so the cycle does not drift by part of a frame.
        clock_ -= waitTime;
    }
    const float speed = std::sqrt(2 * gravity * height);
    // Up and down take equal time: height 4 and gravity 20 give a speed of about 12.65 and a
    // flight of about 1.26 s.
    const float flight = 2 * speed / gravity;
    if (clock_ >= flight) {
        GetTransform().SetPosition(base_);
        waiting_ = true;
        clock_ -= flight;
        return;
    }
    const float rise = speed * clock_ - 0.5f * gravity * clock_ * clock_;
    GetTransform().SetPosition({base_.x, base_.y + rise, base_.z});
}

}  // namespace ch
