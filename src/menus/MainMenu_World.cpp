#include "menus/MainMenu_World.hpp"

#include "flow/GlobalValue.hpp"
#include "menus/MainMenuHomeScene.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/ui/UIText.hpp"

namespace ch {

CH_REGISTER(MainMenu_World) {
    t.Field("worldNumber", &MainMenu_World::worldNumber);
    t.Field("Locked", &MainMenu_World::Locked);
    t.Field("textPanel", &MainMenu_World::textPanel);
    t.Field("modetext", &MainMenu_World::modetext);
    t.Op("OpenWorld", &MainMenu_World::OpenWorld);
}

namespace {
// What must be finished before a world opens, by world number.
const char* LockedText(int world) {
    switch (world) {
        case 2:
            return "To open this mode, you have to complete all level of winter mode";
        case 3:
            return "To open this mode, you have to complete all level of lava mode";
        case 4:
            return "To open this mode, you have to complete all level of sky mode";
        default:
            return nullptr;
    }
}
}  // namespace

bool MainMenu_World::IsOpen() const { return Prefs::GetInt(GlobalValue::WorldReached, 1) >= worldNumber; }

void MainMenu_World::OnStart() {
    if (SceneObject* lock = Locked.Get()) lock->SetActive(!IsOpen());
}

void MainMenu_World::OpenWorld() {
    if (IsOpen()) {
        if (auto* home = MainMenuHomeScene::Instance()) home->OpenWorld(worldNumber);
        return;
    }
    if (SceneObject* panel = textPanel.Get()) panel->SetActive(true);
    const char* text = LockedText(worldNumber);
    if (!text) return;  // no message for this world: the panel stays as it was
    if (UIText* t = modetext.Get()) t->SetText(text);
    // A second press keeps the message for 5 s from then.
    if (hide_) StopRoutine(hide_);
    hide_ = StartRoutine(HidePanel(5));
}

// Leaving the page ends the timer with the button: the message goes with it.
void MainMenu_World::OnDisable() {
    hide_ = 0;
    if (SceneObject* panel = textPanel.Get()) panel->SetActive(false);
}

Routine MainMenu_World::HidePanel(float time) {
    co_await Wait(time);
    hide_ = 0;
    if (SceneObject* panel = textPanel.Get()) panel->SetActive(false);
}

}  // namespace ch
