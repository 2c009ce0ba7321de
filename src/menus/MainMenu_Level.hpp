#pragma once
// A level button of the level page. Level m of world n is open when world n is open
// ("WorldReached", 1 when absent, at least n) and the world's level key (1 when absent) is at
// least m: the button shows the level's number and the stars best earned in it, and a press plays
// the level. A closed one shows its lock, and a press tells for 5 s that it is locked.
// A level whose scene is not in the scene list is reported and not played.
#include <string>
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"
#include "platform/render/Sprite.hpp"

namespace ch {

class UIImage;
class UIText;

class MainMenu_Level final : public Behaviour {
public:
    int worldNumber = 1;
    int levelNumber = 1;
    std::string loadscene = "Level Name";  // the level's scene
    Ref<UIText> TextLevel;                 // the level's number
    Ref<SceneObject> Locked;               // the lock picture
    Ref<SceneObject> textPanel;            // the message that the level is locked
    Ref<SceneObject> openHint;             // hidden once this level is open (the world's last: all are)
    // The stars best earned in the level, one picture each (earned: starOn, else starOff); hidden
    // while the level is locked.
    std::vector<Ref<UIImage>> stars;
    Sprite starOn;
    Sprite starOff;

    void OnStart() override;
    void OnDisable() override;

    bool IsOpen() const;
    void LoadScene();

private:
    Routine HidePanel(float time);

    int hide_ = 0;
};

}  // namespace ch
