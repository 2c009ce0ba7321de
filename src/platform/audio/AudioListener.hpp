#pragma once
// The global listener volume: one factor on everything heard, music and effects alike. It lives
// for the whole run, across scene loads, and is not saved.
namespace ch {

class AudioListener final {
public:
    // Clamped to 0..1 (a NaN counts as 0).
    static void SetVolume(float volume);
    static float Volume();
};

}  // namespace ch
