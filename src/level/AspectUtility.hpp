#pragma once
// Sets the aspect of the camera on its object once, from a design size and the screen's shape.
#include "platform/core/Behaviour.hpp"

namespace ch {

class AspectUtility final : public Behaviour {
public:
    void OnStart() override;

private:
    float originalWidth = 1280;
    float originalHeight = 800;
};

}  // namespace ch
