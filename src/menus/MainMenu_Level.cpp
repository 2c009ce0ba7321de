/*
 * Turns stored progress into what one level button shows, and a press into a scene load or a timed
 * message. The look is set once at start, while a press reads the progress again. Showing and
 * hiding the message share one routine handle, so a new press can replace the pending timer.
 */
#include "menus/MainMenu_Level.hpp"

#include "flow/GlobalValue.hpp"
#include "menus/LoadingSreen.hpp"
#include "menus/MenuAds.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/UIImage.hpp"
#include "platform/ui/UIText.hpp"

namespace ch {

CH_REGISTER(MainMenu_Level) {
    t.Field("worldNumber", &MainMenu_Level::worldNumber);
    t.Field("levelNumber", &MainMenu_Level::levelNumber);
    t.Field("loadscene", &MainMenu_Level::loadscene);
    t.Field("TextLevel", &MainMenu_Level::TextLevel);
    t.Field("Locked", &MainMenu_Level::Locked);
    t.Field("textPanel", &MainMenu_Level::textPanel);
    t.Field("stars", &MainMenu_Level::stars);
    t.Field("starOn", &MainMenu_Level::starOn);
    t.Field("starOff", &MainMenu_Level::starOff);
    t.Field("openHint", &MainMenu_Level::openHint);
    t.Op("LoadScene", &MainMenu_Level::LoadScene);
}

// Both stored numbers are inclusive: with a level key of 3, levels 1 to 3 pass and level 4 does
// not, and the world must be reached too.
bool MainMenu_Level::IsOpen() const {
    return Prefs::GetInt(GlobalValue::LevelKey(worldNumber), 1) >= levelNumber &&
           Prefs::GetInt(GlobalValue::WorldReached, 1) >= worldNumber;
}

void MainMenu_Level::OnStart() {
    const bool open = IsOpen();
    if (UIText* number = TextLevel.Get()) {
        number->Owner().SetActive(open);
        if (open) number->SetText(std::to_string(levelNumber));
    }
    if (SceneObject* lock = Locked.Get()) lock->SetActive(!open);
    if (SceneObject* hint = openHint.Get()) hint->SetActive(!open);
    const int earned = open ? Prefs::GetInt(GlobalValue::StarsKey(worldNumber, levelNumber), 0) : 0;
    // With 2 earned, pictures 0 and 1 get starOn and picture 2 gets starOff; an empty entry still
    // uses up its index.
    for (size_t i = 0; i < stars.size(); ++i) {
        UIImage* star = stars[i].Get();
        if (!star) continue;
        star->Owner().SetActive(open);
        star->SetSprite(static_cast<int>(i) < earned ? starOn : starOff);
    }
}

void MainMenu_Level::LoadScene() {
    MenuAds::OfferAd();  // on every press, open or locked
    if (IsOpen()) {
        // Checked before anything changes, so a missing scene leaves the playing world and level
        // as they were.
        if (!SceneManager::List().Find(loadscene)) {
            Log::Error("Level button '{}': its scene '{}' is not in the scene list", Owner().Path(), loadscene);
            return;
        }
        GlobalValue::worldPlaying = worldNumber;
        GlobalValue::levelPlaying = levelNumber;
        LoadingSreen::Show();
        if (!SceneManager::LoadSceneAsync(loadscene)) LoadingSreen::LoadFailed();
        return;
    }
    if (SceneObject* panel = textPanel.Get()) panel->SetActive(true);
    // Without this the first timer would cut the second message short: pressed at 0 s and 3 s, it
    // would go at 5 s instead of 8 s.
    if (hide_) StopRoutine(hide_);
    hide_ = StartRoutine(HidePanel(5));
    Log::Info("Locked");
}

// Leaving the page ends the timer with the button: the message goes with it.
void MainMenu_Level::OnDisable() {
    hide_ = 0;
    if (SceneObject* panel = textPanel.Get()) panel->SetActive(false);
}

Routine MainMenu_Level::HidePanel(float time) {
    co_await Wait(time);
    hide_ = 0;
    if (SceneObject* panel = textPanel.Get()) panel->SetActive(false);
}

}  // namespace ch
