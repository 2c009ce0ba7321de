/*
 * Answers the start page's buttons, handing links and quitting to the application, the volume to
 * the audio listener, and videos and ads to MenuAds. OnStart publishes the instance, closes the
 * quit question, draws the sound icon and looks up the sound manager that later clicks use. The
 * icon is drawn from the listener's volume, not from a flag kept here, so the two agree after each
 * press.
 */
#include "menus/MainMenu_StartMenu.hpp"

#include "flow/SoundManager.hpp"
#include "menus/MenuAds.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/system/Application.hpp"
#include "platform/ui/UIImage.hpp"
#include "platform/ui/UIText.hpp"

namespace ch {

CH_REGISTER(MainMenu_StartMenu) {
    t.Field("facebookLink", &MainMenu_StartMenu::facebookLink);
    t.Field("twitterLink", &MainMenu_StartMenu::twitterLink);
    t.Field("moreGameLink", &MainMenu_StartMenu::moreGameLink);
    t.Field("soundImage", &MainMenu_StartMenu::soundImage);
    t.Field("soundOn", &MainMenu_StartMenu::soundOn);
    t.Field("soundOff", &MainMenu_StartMenu::soundOff);
    t.Field("quitPage", &MainMenu_StartMenu::quitPage);
    t.Field("popup100", &MainMenu_StartMenu::popup100);
    t.Field("myText", &MainMenu_StartMenu::myText);
    t.Field("interstitialStatusText", &MainMenu_StartMenu::interstitialStatusText);
    t.Field("videocomptext", &MainMenu_StartMenu::videocomptext);
    t.Field("moregame", &MainMenu_StartMenu::moregame);
    t.Op("TurnSound", &MainMenu_StartMenu::TurnSound);
    t.Op("OpenTwitter", &MainMenu_StartMenu::OpenTwitter);
    t.Op("OpenFacebook", &MainMenu_StartMenu::OpenFacebook);
    t.Op("yes", &MainMenu_StartMenu::yes);
    t.Op("no", &MainMenu_StartMenu::no);
    t.Op("show100CoinPopup", &MainMenu_StartMenu::show100CoinPopup);
    t.Op("disable100CoinPopup", &MainMenu_StartMenu::disable100CoinPopup);
    // The coin-gift buttons give their value as the name's last digit: 1 coins, 2 a life.
    t.OpFn("purchage100Coin1", [](MainMenu_StartMenu& m) { m.purchage100Coin(1); });
    t.OpFn("purchage100Coin2", [](MainMenu_StartMenu& m) { m.purchage100Coin(2); });
    t.Op("showReward", &MainMenu_StartMenu::showReward);
    t.Op("showInt", &MainMenu_StartMenu::showInt);
    t.Op("moregames", &MainMenu_StartMenu::moregames);
    t.Op("loadInt", &MainMenu_StartMenu::loadInt);
    t.Op("loadReward", &MainMenu_StartMenu::loadReward);
}

void MainMenu_StartMenu::OnStart() {
    // Set here and not at creation, so Instance() does not give this page until OnStart has run.
    instance_ = this;
    if (SceneObject* q = quitPage.Get()) q->SetActive(false);
    ShowSoundIcon();
    soundManager = GetWorld().FindFirst<SoundManager>(true);
}

void MainMenu_StartMenu::OnDestroy() {
    // Another instance may have taken the pointer since; it must not be cleared then.
    if (instance_ == this) instance_ = nullptr;
}

void MainMenu_StartMenu::ShowSoundIcon() {
    if (UIImage* icon = soundImage.Get()) icon->SetSprite(AudioListener::Volume() == 0 ? soundOff : soundOn);
}

void MainMenu_StartMenu::PlayClick() const {
    // The reference is empty before OnStart and when no sound manager was found: the press then
    // works without a click.
    if (SoundManager* sm = soundManager.Get()) SoundManager::PlaySfx(sm->soundClick);
}

// The listener volume is not stored: it holds for the rest of the run, in every scene.
void MainMenu_StartMenu::TurnSound() {
    // Switches between 0 and 1: a volume of 0.4 goes to 0, and the next press gives 1, not 0.4. It
    // is set before the icon is drawn, as ShowSoundIcon reads it back.
    AudioListener::SetVolume(AudioListener::Volume() != 0 ? 0.f : 1.f);
    ShowSoundIcon();
    PlayClick();
}

void MainMenu_StartMenu::Open(const std::string& link) {
    Application::OpenUrl(link);
    PlayClick();
}

void MainMenu_StartMenu::OpenTwitter() { Open(twitterLink); }
void MainMenu_StartMenu::OpenFacebook() { Open(facebookLink); }

void MainMenu_StartMenu::yes() { Application::Quit(); }

void MainMenu_StartMenu::no() {
    if (SceneObject* q = quitPage.Get()) q->SetActive(false);
    MenuAds::OfferAd();
}

void MainMenu_StartMenu::show100CoinPopup() {
    SceneObject* popup = popup100.Get();
    UIText* text = videocomptext.Get();
    // Both are needed: without the text the popup is not shown either.
    if (!popup || !text) return;
    popup->SetActive(true);
    // Read after the popup is switched on, so "False" means that an object above it in the scene
    // is inactive.
    text->SetText(text->GetText() + "popup100 :" + (popup->ActiveInHierarchy() ? "True" : "False"));
}

void MainMenu_StartMenu::disable100CoinPopup() {
    if (SceneObject* popup = popup100.Get()) popup->SetActive(false);
}

// The value is passed on unchanged as the reward kind; the gift itself is not granted here.
void MainMenu_StartMenu::purchage100Coin(int value) { MenuAds::ShowRewardedVideo(value); }

void MainMenu_StartMenu::showReward() { MenuAds::ShowRewardedVideo(4); }

void MainMenu_StartMenu::showInt() { MenuAds::OfferAd(); }

}  // namespace ch
