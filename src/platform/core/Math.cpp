#include "platform/core/Math.hpp"

namespace ch::math {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    if (deltaTime <= 0.f) return current;
    // At the target with speed left over (after a stop or a jump of the target onto the value):
    // any step would move away from it.
    if (current == target) {
        velocity = 0.f;
        return target;
    }
    smoothTime = std::max(0.0001f, smoothTime);
    // Exact solution of the critically damped oscillator x'' = -w^2 x - 2 w x' over one step.
    const double omega = 2.0 / smoothTime;
    const double t = deltaTime;
    double change = static_cast<double>(current) - target;
    const double maxChange = static_cast<double>(maxSpeed) * smoothTime;
    if (std::isfinite(maxChange)) change = std::clamp(change, -maxChange, maxChange);
    const double v0 = velocity;
    const double decay = std::exp(-omega * t);
    const double tmp = (v0 + omega * change) * t;
    double x = (change + tmp) * decay;
    double v = (v0 - omega * tmp) * decay;
    // A critically damped spring can still cross the target when started moving toward it fast;
    // stop at the target instead of overshooting it.
    if ((change > 0.0 && x < 0.0) || (change < 0.0 && x > 0.0)) {
        x = 0.0;
        v = 0.0;
    }
    velocity = static_cast<float>(v);
    return static_cast<float>(target + x);
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime, maxSpeed),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime, maxSpeed),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime, maxSpeed)};
}

}  // namespace ch::math
