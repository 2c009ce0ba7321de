#pragma once
// Removes its object a while after it was made (effects).
#include "platform/core/Behaviour.hpp"

namespace ch {

class AutoDestroy final : public Behaviour {
public:
    float destroyAfterTime = 3;  // seconds

    void OnCreate() override;
};

}  // namespace ch
