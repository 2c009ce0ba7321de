#pragma once
// Private to the audio module: the voices that sources play, on the mixer's channels when the
// device is open, or tracked by time alone in the silent backend.
#include <SDL_mixer.h>

#include <memory>
#include <string>

#include "platform/audio/AudioClip.hpp"

namespace ch {

class AudioSource;

struct AudioClip::Samples {
    Mix_Chunk* chunk = nullptr;  // null when decoding failed
    int generation = 0;          // of the device it was decoded for
    ~Samples() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

class AudioDevice final {
public:
    // own: the source's clip (replaces the one it plays), else a one-shot.
    static void Start(const AudioSource& source, const std::shared_ptr<AudioClip>& clip, bool own, bool loop,
                      float scale);
    static void Stop(const AudioSource& source, bool ownOnly);
    static void SetPaused(const AudioSource& source, bool paused);
    static bool IsPlaying(const AudioSource& source);
    // Drops finished voices and applies changed gains (volume fields, listener, mute).
    static void Sync();
    // Decodes clip for the open device, if one is open; false with a message naming the file.
    static bool Prepare(AudioClip& clip, std::string& error);

private:
    // The clip decoded for the open device (once per device); null after a failure, which is
    // reported once, in error when given, else in the log.
    static Mix_Chunk* ChunkFor(AudioClip& clip, std::string* error);
};

}  // namespace ch
