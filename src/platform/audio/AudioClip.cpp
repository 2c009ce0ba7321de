/*
 * Loads a sound file into an AudioClip with its name, path and length. Load turns the given path
 * into a normalised full path, which is the cache's key, and the installed loader Read takes the
 * file from there. Read picks WAV or Ogg Vorbis by the leading bytes, not by the extension, and
 * has WavLength or OggLength work out the seconds. Last, it asks AudioDevice to decode the
 * samples, which happens only while a device is open.
 */
#include "platform/audio/AudioClip.hpp"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "platform/audio/Audio.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/AssetCache.hpp"

namespace ch {
namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Reads little-endian bytes: 44 AC 00 00 in hex is 44100. The top byte is made unsigned before the
// shift, since a value of 128 or more would not fit in a signed int.
uint32_t Le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
int64_t Le64(const unsigned char* p) {
    return static_cast<int64_t>(Le32(p) | static_cast<uint64_t>(Le32(p + 4)) << 32);
}

bool WavLength(const Bytes& b, float& seconds, std::string& why) {
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The 1 makes SDL close the memory stream itself, on failure as well.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(b.data(), static_cast<int>(b.size())), 1, &spec, &buf, &len)) {
        why = SDL_GetError();
        return false;
    }
    // Only the byte count and the format are needed, so the samples are freed before the checks
    // that may return early.
    SDL_FreeWAV(buf);
    int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    if (frameBytes <= 0 || spec.freq <= 0) {
        why = "bad format";
        return false;
    }
    // Bytes over bytes per frame over rate: 176400 bytes of 16-bit stereo have 4 bytes per frame,
    // which at 44100 Hz is 1 second.
    seconds = static_cast<float>(static_cast<double>(len) / frameBytes / spec.freq);
    return true;
}

// The length of an Ogg Vorbis stream without decoding it: the sample rate from the first packet,
// the sample count from the granule position of the stream's last page.
bool OggLength(const Bytes& b, float& seconds, std::string& why) {
    // The first test makes b[26], the number of segment-table entries, readable. The second covers
    // the 27-byte page header, that table and the 16 packet bytes up to the end of the sample
    // rate.
    if (b.size() < 28 || b.size() < 27u + b[26] + 16) {
        why = "the file is cut short";
        return false;
    }
    const unsigned char* id = b.data() + 27 + b[26];
    if (id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) {
        why = "not a Vorbis stream";
        return false;
    }
    uint32_t rate = Le32(id + 12);
    uint32_t serial = Le32(b.data() + 14);
    if (rate == 0) {
        why = "the sample rate is 0";
        return false;
    }
    // Searches backwards, so the first match is the last page. The start leaves room for the
    // header fields read below; the serial number rules out pages of other streams and most chance
    // matches of "OggS".
    for (size_t p = b.size() - 27; p-- > 0;) {
        if (std::memcmp(b.data() + p, "OggS", 4) != 0 || b[p + 4] != 0 || Le32(b.data() + p + 14) != serial) continue;
        int64_t granule = Le64(b.data() + p + 6);
        if (granule < 0) continue;  // a page where no packet ends
        // The granule position counts samples per channel, so 88200 at a rate of 44100 is 2
        // seconds.
        seconds = static_cast<float>(static_cast<double>(granule) / rate);
        return true;
    }
    why = "no end of stream found";
    return false;
}

// full: the clip's file, as a normalised path.
std::shared_ptr<AudioClip> Read(const std::string& full, std::string& error) {
    std::error_code ec;
    // The overloads taking an error code report failure through their result instead of throwing.
    if (!fs::is_regular_file(full, ec)) {
        error = "cannot open '" + full + "': " + (fs::exists(full, ec) ? "not a file" : "no such file");
        return nullptr;
    }
    std::ifstream in(full, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        error = "cannot read '" + full + "'";
        return nullptr;
    }

    auto clip = std::make_shared<AudioClip>();
    clip->name = fs::path(full).stem().string();
    clip->file = full;
    std::string why;
    bool ok;
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
        std::memcmp(bytes.data() + 8, "WAVE", 4) == 0) {
        ok = WavLength(bytes, clip->length, why);
        if (!ok) why = "not a readable WAV file: " + why;
    } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        ok = OggLength(bytes, clip->length, why);
        if (!ok) why = "not a readable OGG Vorbis file: " + why;
    } else {
        ok = false;
        // Each reason is worded to follow "is" in the message built below.
        why = "not a WAV or OGG sound";
    }
    if (!ok) {
        error = "'" + full + "' is " + why;
        return nullptr;
    }
    // With a device open, a file whose length could be read still fails to load if the mixer
    // cannot decode it.
    if (!AudioDevice::Prepare(*clip, error)) return nullptr;
    return clip;
}

[[maybe_unused]] const bool kLoaderInstalled = AssetCache<AudioClip>::Install(Read);
}  // namespace

// Both are defined here because the header only declares Samples, and destroying the unique_ptr
// needs the full type from AudioDevice.hpp.
AudioClip::AudioClip() = default;
AudioClip::~AudioClip() = default;

// Cached by the file it names, so the same clip under another data folder is another clip.
std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string& error) {
    // Normalising gives "sounds/../sounds/jump.wav" and "sounds/jump.wav" the same key. An
    // absolute path replaces the data folder when joined to it.
    return AssetCache<AudioClip>::Load((fs::path(Audio::DataDir()) / path).lexically_normal().string(), error);
}

}  // namespace ch
