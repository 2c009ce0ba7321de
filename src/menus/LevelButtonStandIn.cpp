/*
 * Checks the button's world and level against the saved progress and hides the button at start if
 * they are not reached. A click checks again and records the chosen level before the scene load is
 * requested.
 */
#include "menus/LevelButtonStandIn.hpp"

#include "flow/GlobalValue.hpp"
#include "flow/SoundManager.hpp"
#include "menus/LoadingSreen.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/scene/SceneManager.hpp"

namespace ch {

CH_REGISTER(LevelButtonStandIn) {
    t.Field("worldNumber", &LevelButtonStandIn::worldNumber);
    t.Field("levelNumber", &LevelButtonStandIn::levelNumber);
    t.Field("loadscene", &LevelButtonStandIn::loadscene);
    t.Op("LoadScene", &LevelButtonStandIn::LoadScene);
}

bool LevelButtonStandIn::IsOpen() const {
    // With nothing saved, world 1 level 1 is open and world 1 level 2 is not.
    return Prefs::GetInt(GlobalValue::WorldReached, 1) >= worldNumber &&
           Prefs::GetInt(GlobalValue::LevelKey(worldNumber), 1) >= levelNumber;
}

void LevelButtonStandIn::OnStart() {
    if (!IsOpen()) Owner().SetActive(false);
}

void LevelButtonStandIn::LoadScene() {
    if (!IsOpen()) return;
    if (auto* sm = SoundManager::Instance()) SoundManager::PlaySfx(sm->soundClick);
    GlobalValue::worldPlaying = worldNumber;
    GlobalValue::levelPlaying = levelNumber;
    LoadingSreen::Show();
    // A load that did not start must drop the overlay, or it would stay up.
    if (!SceneManager::LoadSceneAsync(loadscene)) LoadingSreen::LoadFailed();
}

}  // namespace ch
