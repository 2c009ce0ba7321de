#pragma once
// A behaviour that plays sound clips from its scene object: its own clip (Play, looping or not)
// and any number of overlapping one-shots. Gain = volume × one-shot scale × listener volume.
// Deactivating or destroying the source stops it; enabling it plays the clip when playOnAwake.
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"

namespace ch {

class AudioSource final : public Behaviour {
public:
    Asset<AudioClip> clip;
    bool loop = false;
    float volume = 1;  // 0..1; read every frame, so a change applies to what plays
    bool playOnAwake = true;
    bool mute = false;  // silences this source; what it plays still runs and is recorded

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Starts clip from its beginning (restarting it if it plays); one-shots go on.
    void Play();
    // Stops the clip and the one-shots.
    void Stop();
    void Pause();
    void UnPause();
    // The clip or a one-shot is playing (not paused, not finished).
    bool IsPlaying() const;
    // Plays c once, overlapping whatever this source plays, at volume × volumeScale.
    void PlayOneShot(const Asset<AudioClip>& c, float volumeScale = 1);
};

}  // namespace ch
