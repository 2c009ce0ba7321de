#pragma once
// The level start panel's texts: the level's name and the lives left ("x3").
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class UIText;

class Menu_StartScreen final : public Behaviour {
public:
    Ref<UIText> levelName;
    Ref<UIText> lives;

    void OnStart() override;
};

}  // namespace ch
