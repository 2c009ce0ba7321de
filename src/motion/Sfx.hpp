#pragma once
// Where characters and shots play their sound effects: the scene's shared effects source. The game
// flow sits above motion/, so flow/'s SoundManager hooks itself in as the outlet. Play returns
// false when nothing took the clip (no sound manager in the scene), so that a caller can fall back
// to a source of its own.
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"

namespace ch {

class Sfx final {
public:
    using Outlet = bool (*)(const Asset<AudioClip>& clip, float volume);
    static void SetOutlet(Outlet outlet) { outlet_ = outlet; }
    static bool Play(const Asset<AudioClip>& clip, float volume) { return outlet_ && outlet_(clip, volume); }

private:
    static inline Outlet outlet_ = nullptr;
};

}  // namespace ch
