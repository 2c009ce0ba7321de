/*
 * Connects the AudioSource component to the voices in AudioDevice: playing, pausing and stopping
 * are passed on with the source as the key, and no state of a running sound is stored here. Volume
 * and mute are read again at each Sync, which AudioFrame calls at the end of a frame, while loop
 * is taken over once, when Play starts the voice.
 */
#include "platform/audio/AudioSource.hpp"

#include "platform/audio/AudioDevice.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {
namespace {

// Applies volume and mute changes once a frame and drops finished voices.
class AudioFrame final : public WorldModule {
public:
    explicit AudioFrame(World&) {}
    void EndFrame() override { AudioDevice::Sync(); }
};

}  // namespace

CH_REGISTER(AudioSource) {
    t.Field("clip", &AudioSource::clip);
    t.Field("loop", &AudioSource::loop);
    t.Field("volume", &AudioSource::volume);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("mute", &AudioSource::mute);
    t.Op("Play", &AudioSource::Play);
    t.Op("Stop", &AudioSource::Stop);
    t.Op("Pause", &AudioSource::Pause);
    t.Op("UnPause", &AudioSource::UnPause);
}

// The result is not used; the request is there to have AudioFrame, and with it the Sync at frame
// end, in this world.
void AudioSource::OnCreate() { GetWorld().Module<AudioFrame>(); }

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

// Drops the voices, one-shots included, so nothing is left to resume: enabling again starts the
// clip from the beginning if playOnAwake is set.
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Play() {
    if (!clip) return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("'{}' cannot play '{}': its audio source is inactive", Owner().name, clip->name);
        return;
    }
    AudioDevice::Start(*this, clip.ptr, true, loop, 1);
}

void AudioSource::Stop() { AudioDevice::Stop(*this, false); }
void AudioSource::Pause() { AudioDevice::SetPaused(*this, true); }
void AudioSource::UnPause() { AudioDevice::SetPaused(*this, false); }
bool AudioSource::IsPlaying() const { return AudioDevice::IsPlaying(*this); }

void AudioSource::PlayOneShot(const Asset<AudioClip>& c, float volumeScale) {
    if (!c) return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("'{}' cannot play '{}': its audio source is inactive", Owner().name, c->name);
        return;
    }
    // Not started as the source's own clip, so it plays over that one and over other one-shots.
    AudioDevice::Start(*this, c.ptr, false, false, volumeScale);
}

}  // namespace ch
