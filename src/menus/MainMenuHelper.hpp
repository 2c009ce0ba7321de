#pragma once
// Shows and hides the help pages.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class MainMenuHelper final : public Behaviour {
public:
    Ref<SceneObject> Helper;

    void ShowHelper();
    void HideHelper();
};

}  // namespace ch
