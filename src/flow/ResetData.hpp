#pragma once
// Menu buttons that erase all saved progress or open every world and level, then reload the scene.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class SoundManager;

class ResetData final : public Behaviour {
public:
    void OnStart() override;

    void Reset();
    void UnlockAll();

private:
    void ReloadScene();

    Ref<SoundManager> soundManager;
};

}  // namespace ch
