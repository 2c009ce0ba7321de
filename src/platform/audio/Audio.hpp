#pragma once
// The sound output: which backend plays, the global mute, and the record of what was played.
//
// Two backends. The device (SDL2_mixer) is opened by the window with OpenDevice; until then, and
// whenever no device opens, the silent backend is used: nothing is heard and no device is opened,
// but every start is recorded and a sound counts as playing for its clip's length in game time
// (unscaled steps, so a headless run is deterministic). With the device a sound plays in real time.
// Music and effects are both clips on mixer channels, so the listener volume scales them alike.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace ch {

struct PlayedClip {
    std::string clip;  // the clip's name ("jump")
    int64_t frame;     // Time::FrameCount() when it started
};

class Audio final {
public:
    // Opens the sound device. When none opens, logs a warning, returns false and stays silent.
    static bool OpenDevice();
    // Closes the device if one is open; everything playing stops.
    static void UseSilentBackend();
    static bool HasDevice();

    // Silences the output without touching the listener volume the game reads (--mute).
    static void SetMuted(bool muted);
    static bool Muted();

    // Every clip started since the last clear, by Play or as a one-shot, in order. A looping clip
    // is recorded once, when it starts. Kept in both backends and while muted.
    static const std::vector<PlayedClip>& PlayLog();
    static void ClearPlayLog();

    // Stops every sound of every source.
    static void StopAll();

    // The folder clip paths are relative to; CINDER_DATA_DIR unless set. Changing it empties the
    // clip cache.
    static void SetDataDir(const std::string& dir);
    static const std::string& DataDir();

    static constexpr size_t kMaxLogged = 100000;
};

}  // namespace ch
