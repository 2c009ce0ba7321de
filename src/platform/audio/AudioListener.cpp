/*
 * Keeps one global gain, clamped on entry, and has Sync apply it at once to the voices already
 * playing.
 */
#include "platform/audio/AudioListener.hpp"

#include <algorithm>

#include "platform/audio/AudioDevice.hpp"

namespace ch {
namespace {
float gVolume = 1;
}

void AudioListener::SetVolume(float volume) {
    gVolume = volume > 0 ? std::min(volume, 1.f) : 0.f;  // NaN fails the comparison: 0
    AudioDevice::Sync();
}

float AudioListener::Volume() { return gVolume; }

}  // namespace ch
