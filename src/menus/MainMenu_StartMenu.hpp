#pragma once
// The start page: the sound button, the two social buttons, the quit question (yes quits the
// game, no closes it), the coin-gift buttons and the popup that says a coin gift arrived.
// Reached through Instance() from its first frame on (the ads component shows the popup).
#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"
#include "platform/render/Sprite.hpp"

namespace ch {

class SoundManager;
class UIImage;
class UIText;

class MainMenu_StartMenu final : public Behaviour {
public:
    std::string facebookLink;
    std::string twitterLink;
    std::string moreGameLink;  // not read
    Ref<UIImage> soundImage;   // the sound button's icon
    Sprite soundOn;
    Sprite soundOff;
    Ref<SceneObject> quitPage;
    Ref<SceneObject> popup100;
    Ref<UIText> myText;                  // not used
    Ref<UIText> interstitialStatusText;  // not used
    Ref<UIText> videocomptext;           // the coin-gift popup appends to it
    std::string moregame;                // not read

    static MainMenu_StartMenu* Instance() { return instance_; }

    void OnStart() override;
    void OnDestroy() override;

    void TurnSound();
    void OpenTwitter();
    void OpenFacebook();
    void yes();
    void no();
    void show100CoinPopup();
    void disable100CoinPopup();
    void purchage100Coin(int value);
    void showReward();
    void showInt();
    void moregames() {}
    void loadInt() {}
    void loadReward() {}

private:
    void ShowSoundIcon();
    void PlayClick() const;
    void Open(const std::string& link);

    Ref<SoundManager> soundManager;

    static inline MainMenu_StartMenu* instance_ = nullptr;
};

}  // namespace ch
