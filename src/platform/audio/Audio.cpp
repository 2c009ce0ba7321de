/*
 * Plays, pauses and stops sounds for sources, either on SDL_mixer channels or, with no device
 * open, by comparing game time with clip lengths. Start adds a Voice to the current World's list,
 * the other calls find voices by their source's handle, and Sync removes ended voices and passes
 * changed volumes to the mixer. Device state and mute live in one Session for the whole process,
 * while voices and the play log belong to a World; S() presents both together. Sync has to be
 * called regularly, since ended voices keep their channels until it runs.
 */
#include "platform/audio/Audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"

namespace ch {
namespace {

constexpr int kChannels = 32;
// The channel count doubles on demand from 32 through 64 and 128 up to this limit, beyond which
// new sounds are refused.
constexpr int kMaxChannels = 256;
// Silent voices end by comparing doubles of summed steps; allow their rounding.
constexpr double kTimeEps = 1e-9;

struct Voice {
    Handle source;
    // Shared ownership keeps the clip, and with it the decoded samples the mixer reads, alive for
    // as long as the voice exists.
    std::shared_ptr<AudioClip> clip;
    bool own = false;
    bool loop = false;
    float scale = 1;
    int channel = -1;  // mixer channel; -1 in the silent backend
    double start = 0;  // silent: unscaled game time the voice began (shifted by pauses)
    // Silent backend only: the time already played when the voice was paused, from which resuming
    // works out a new start.
    double pausedElapsed = 0;
    bool paused = false;
    // The volume last given to the mixer, so that Sync calls it only on a change.
    int appliedVolume = -1;
};

// The device, opened once for every run.
struct Session {
    bool device = false;
    int generation = 0;  // bumped on each open: samples decoded for an older device are redone
    bool muted = false;
};
Session& TheSession() {
    static Session s;
    return s;
}

// The sounds of a run, in its World.
struct RunAudio final : WorldModule {
    // Needed by S(), which resets its placeholder with a default-made object.
    RunAudio() = default;
    explicit RunAudio(World& /*world*/) {}
    std::vector<Voice> voices;
    std::vector<PlayedClip> log;
};

// Both, as one view. With no World current, nothing plays and nothing is logged.
struct State {
    // The members are references, so a write through a State changes the Session or the World's
    // own data, not a copy.
    bool& device;
    int& generation;
    bool& muted;
    std::vector<Voice>& voices;
    std::vector<PlayedClip>& log;
};
State S() {
    RunAudio* r;
    if (World::HasCurrent()) {
        r = &World::Current().Module<RunAudio>();
    } else {
        static RunAudio nowhere;  // never a run's: emptied at every use
        nowhere = RunAudio();
        r = &nowhere;
    }
    Session& s = TheSession();
    return {s.device, s.generation, s.muted, r->voices, r->log};
}

double Now() { return Time::UnscaledTime(); }

bool Finished(const Voice& v) {
    // SDL_mixer counts a paused channel as playing, so a paused voice is not taken for a finished
    // one here.
    if (v.channel >= 0) return Mix_Playing(v.channel) == 0;
    if (v.paused || v.loop) return false;
    // A voice begun at 2.0 with a clip of 0.5 seconds is finished once the time reaches 2.5, give
    // or take the rounding allowance.
    return Now() - v.start + kTimeEps >= v.clip->length;
}

int VolumeOf(const Voice& v) {
    // A handle that no longer resolves means the source is gone; such a voice counts as silent
    // until Sync drops it.
    auto* src = static_cast<AudioSource*>(Object::Resolve(v.source));
    if (!src || src->mute || S().muted) return 0;
    // The scale is bounded only from below, and the product is capped at 1 afterwards. A source
    // volume of 0.25 with scale 2 and a full listener gives 0.5, which is 64 of the mixer's 128.
    float gain = std::clamp(src->volume, 0.f, 1.f) * std::max(v.scale, 0.f) * AudioListener::Volume();
    if (!(gain > 0)) return 0;  // also NaN
    return static_cast<int>(std::lround(std::min(gain, 1.f) * MIX_MAX_VOLUME));
}

void Halt(Voice& v) {
    if (v.channel >= 0) Mix_HaltChannel(v.channel);
}

int FreeChannel() {
    auto s = S();
    // A negative argument only asks for the current count and changes nothing.
    int n = Mix_AllocateChannels(-1);
    for (int c = 0; c < n; ++c) {
        // A channel still named by a voice is skipped even if its sound has ended. Reusing it
        // would make the old voice look alive again, and stopping that voice would cut off the new
        // sound.
        bool used = std::any_of(s.voices.begin(), s.voices.end(), [c](const Voice& v) { return v.channel == c; });
        if (!used && !Mix_Playing(c)) return c;
    }
    if (n >= kMaxChannels) return -1;
    Mix_AllocateChannels(std::min(n * 2, kMaxChannels));
    // The old count is the index of the first channel just added: growing from 32 to 64 returns
    // 32.
    return n;
}

}  // namespace

void AudioDevice::Start(const AudioSource& source, const std::shared_ptr<AudioClip>& clip, bool own, bool loop,
                        float scale) {
    auto s = S();
    // A full log loses its oldest tenth in one go, 10000 of 100000 entries, so that not every
    // later start has to shift the whole vector.
    if (s.log.size() >= Audio::kMaxLogged) s.log.erase(s.log.begin(), s.log.begin() + Audio::kMaxLogged / 10);
    // Logged before the device is tried, so a clip that fails to decode or finds no channel is
    // still recorded.
    s.log.push_back({clip->name, Time::FrameCount()});
    // Ends only the source's previous own clip; its one-shots play on.
    if (own) Stop(source, true);

    Voice v;
    v.source = source.GetHandle();
    v.clip = clip;
    v.own = own;
    v.loop = loop;
    v.scale = scale;
    v.start = Now();
    if (s.device) {
        Mix_Chunk* chunk = ChunkFor(*clip, nullptr);
        if (!chunk) return;
        v.channel = FreeChannel();
        if (v.channel < 0) {
            Log::Warning("Too many sounds at once: '{}' was not played", clip->name);
            return;
        }
        // Set before playing, because a mixer channel keeps the volume of whatever used it last.
        v.appliedVolume = VolumeOf(v);
        Mix_Volume(v.channel, v.appliedVolume);
        if (Mix_PlayChannel(v.channel, chunk, loop ? -1 : 0) < 0) {
            Log::Warning("Sound '{}' could not be played: {}", clip->name, Mix_GetError());
            return;
        }
    }
    s.voices.push_back(std::move(v));
}

void AudioDevice::Stop(const AudioSource& source, bool ownOnly) {
    Handle h = source.GetHandle();
    std::erase_if(S().voices, [&](Voice& v) {
        if (v.source != h || (ownOnly && !v.own)) return false;
        // The channel must be halted before its voice is erased, or the sound would go on with
        // nothing left to stop it.
        Halt(v);
        return true;
    });
}

void AudioDevice::SetPaused(const AudioSource& source, bool paused) {
    Handle h = source.GetHandle();
    for (auto& v : S().voices) {
        if (v.source != h || v.paused == paused) continue;
        // A sound that has ended must not become paused: in the silent backend a paused voice
        // never finishes, so it would stay in the list.
        if (paused && Finished(v)) continue;
        v.paused = paused;
        if (v.channel >= 0) {
            if (paused)
                Mix_Pause(v.channel);
            else
                Mix_Resume(v.channel);
        } else if (paused) {
            v.pausedElapsed = Now() - v.start;
        } else {
            // Moves the start so that the pause does not count. Begun at 2.0 and paused at 2.3, a
            // voice has played 0.3; resumed at 5.0, its start becomes 4.7.
            v.start = Now() - v.pausedElapsed;
        }
    }
}

bool AudioDevice::IsPlaying(const AudioSource& source) {
    Handle h = source.GetHandle();
    // Tests Finished itself, so the answer is right even before Sync has removed an ended voice.
    return std::any_of(S().voices.begin(), S().voices.end(),
                       [&](const Voice& v) { return v.source == h && !v.paused && !Finished(v); });
}

void AudioDevice::Sync() {
    auto s = S();
    std::erase_if(s.voices, [](Voice& v) {
        if (!Object::Resolve(v.source)) {
            Halt(v);
            return true;
        }
        return Finished(v);
    });
    for (auto& v : s.voices) {
        if (v.channel < 0) continue;
        int volume = VolumeOf(v);
        if (volume != v.appliedVolume) {
            Mix_Volume(v.channel, volume);
            v.appliedVolume = volume;
        }
    }
}

bool AudioDevice::Prepare(AudioClip& clip, std::string& error) {
    // In the silent backend nothing is decoded; ChunkFor does it at the first start after a device
    // opens.
    if (!S().device) return true;
    return ChunkFor(clip, &error) != nullptr;
}

Mix_Chunk* AudioDevice::ChunkFor(AudioClip& clip, std::string* error) {
    auto s = S();
    auto& samples = clip.samples_;
    // A failed decode is kept too, as a null chunk of this generation, so it is neither retried
    // nor reported again until another device is opened.
    if (samples && samples->generation == s.generation) return samples->chunk;
    samples = std::make_unique<AudioClip::Samples>();
    samples->generation = s.generation;
    samples->chunk = Mix_LoadWAV(clip.file.c_str());
    if (!samples->chunk) {
        std::string why = "'" + clip.file + "' cannot be decoded: " + Mix_GetError();
        if (error)
            *error = why;
        else
            Log::Error(why);
    }
    return samples->chunk;
}

bool Audio::OpenDevice() {
    auto s = S();
    if (s.device) return true;
    // Silent voices have no channel and cannot move to the mixer, so they are dropped before the
    // switch.
    StopAll();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("No sound device ({}): playing silently", SDL_GetError());
        return false;
    }
    // Missing OGG support only warns, as WAV sounds can still play.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) Log::Warning("OGG sounds cannot be decoded: {}", Mix_GetError());
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning("No sound device ({}): playing silently", Mix_GetError());
        // Undoes the two earlier initialisations, so a later attempt starts afresh.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    s.device = true;
    ++s.generation;
    return true;
}

void Audio::UseSilentBackend() {
    auto s = S();
    // Comes before the device is closed, because halting needs the mixer's channels.
    StopAll();
    if (!s.device) return;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.device = false;
}

bool Audio::HasDevice() { return S().device; }

void Audio::SetMuted(bool muted) {
    S().muted = muted;
    // Applies the new state to playing voices at once instead of at the next Sync.
    AudioDevice::Sync();
}
bool Audio::Muted() { return S().muted; }

// The reference leads into the current World's module, or to the placeholder that the next S()
// empties when there is none.
const std::vector<PlayedClip>& Audio::PlayLog() { return S().log; }
void Audio::ClearPlayLog() { S().log.clear(); }

void Audio::StopAll() {
    for (auto& v : S().voices) Halt(v);
    S().voices.clear();
}

void Audio::SetDataDir(const std::string& dir) { Paths::SetDataDir(dir); }
const std::string& Audio::DataDir() { return Paths::DataDir(); }

}  // namespace ch
