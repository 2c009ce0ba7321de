#pragma once
// A world button of the world page. A world is open when "WorldReached" (1 when absent) is at
// least its number: the button then opens its level page; a closed one shows its lock, and a press
// explains for 5 s which world must be finished first.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class UIText;

class MainMenu_World final : public Behaviour {
public:
    int worldNumber = 1;
    Ref<SceneObject> Locked;     // the lock picture
    Ref<SceneObject> textPanel;  // the message panel
    Ref<UIText> modetext;        // the message inside it

    void OnStart() override;
    void OnDisable() override;

    bool IsOpen() const;
    void OpenWorld();

private:
    Routine HidePanel(float time);

    int hide_ = 0;  // the routine that hides the message
};

}  // namespace ch
