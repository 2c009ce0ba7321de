#pragma once
// A one-shot trigger zone: the player entering it calls the operation named `message` (by name,
// without arguments) on every behaviour of each target that has it, in the targets' order (a
// boss's Play, a spawner's Play), plays its sound once and switches itself off. Targets that lack
// the operation are reported when the level loads.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class DetectPlayerAndSendMessage final : public Behaviour {
public:
    Asset<AudioClip> detectSound;
    float detectSoundVolume = 0.5f;
    std::vector<Ref<SceneObject>> Targets;  // required, not empty
    std::string message;                    // the operation to call; required

    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;
    void OnDrawGizmos() override;
};

}  // namespace ch
