#pragma once
// The one way the game plays sound: a looping music source and an effects source on which every
// effect is a one-shot, both made on this object. The effects source's volume is the game's
// effects volume, so every one-shot is scaled by it (times the caller's relative volume).
// One per scene; the static operations act on the scene's sound manager.
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class SoundManager final : public Behaviour {
public:
    Asset<AudioClip> musicsGame;
    float musicsGameVolume = 0.5f;  // passed with the music, which plays at its source's volume
    Asset<AudioClip> soundClick;
    Asset<AudioClip> soundGamefinish;
    Asset<AudioClip> soundGameover;

    static SoundManager* Instance() { return instance_; }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    static void PlaySfx(const Asset<AudioClip>& clip);
    static void PlaySfx(const Asset<AudioClip>& clip, float volume);
    static void PlayMusic(const Asset<AudioClip>& clip);
    static void PlayMusic(const Asset<AudioClip>& clip, float volume);
    static float MusicVolume();
    static void MusicVolume(float volume);
    static float SoundVolume();
    static void SoundVolume(float volume);

    AudioSource* MusicSource() const { return musicAudio.Get(); }
    AudioSource* EffectsSource() const { return soundFx.Get(); }

private:
    void PlaySound(const Asset<AudioClip>& clip, AudioSource* audioOut);
    void PlaySound(const Asset<AudioClip>& clip, AudioSource* audioOut, float volume);

    Ref<AudioSource> musicAudio;
    Ref<AudioSource> soundFx;

    static inline SoundManager* instance_ = nullptr;
};

}  // namespace ch
