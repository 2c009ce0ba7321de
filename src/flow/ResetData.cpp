#include "flow/ResetData.hpp"

#include <limits>

#include "flow/GlobalValue.hpp"
#include "flow/SoundManager.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/scene/SceneManager.hpp"

namespace ch {

CH_REGISTER(ResetData) {
    t.Op("Reset", &ResetData::Reset);
    t.Op("UnlockAll", &ResetData::UnlockAll);
}

void ResetData::OnStart() {
    soundManager = GetWorld().FindFirst<SoundManager>();
    // The character holder looks up the picked character again here once it exists, so that it
    // matches the store after a reset or an unlock reloaded the scene.
}

void ResetData::Reset() {
    Prefs::DeleteAll();
    ReloadScene();
}

void ResetData::UnlockAll() {
    {
        Prefs::Batch batch;  // one write for the hundred keys
        Prefs::SetInt(GlobalValue::WorldReached, std::numeric_limits<int>::max());
        for (int world = 1; world <= 99; ++world) Prefs::SetInt(GlobalValue::LevelKey(world), 10000);
    }
    ReloadScene();
}

void ResetData::ReloadScene() {
    // The loading screen is shown here once it exists.
    SceneManager::ReloadActiveAsync();
    if (auto* sm = soundManager.Get()) SoundManager::PlaySfx(sm->soundClick);
}

}  // namespace ch
