#pragma once
// Shows the on-screen controls where a finger can use them: from the start on a touch screen
// (or when the game was told to act as if it had one), hidden while a game controller is used
// and back at the next touch.
#include "platform/core/Behaviour.hpp"

namespace ch {

class TouchControls final : public Behaviour {
public:
    Ref<SceneObject> controls;  // the object holding the controls; shown and hidden as a whole

    void OnStart() override;
    void OnUpdate() override;

    bool Shown() const { return shown_; }

private:
    void Show(bool shown);

    bool shown_ = false;
};

}  // namespace ch
