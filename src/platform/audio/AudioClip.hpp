#pragma once
// A sound file (WAV or OGG Vorbis) under the data folder, referenced as Asset<AudioClip> with a
// path relative to it ("sounds/jump.wav"). Loading reads the header and the length; the samples
// are decoded for the device when it is open. Clips are cached by file: equal paths share one.
#include <memory>
#include <string>

namespace ch {

class AudioClip final {
public:
    std::string name;  // the file stem: "jump" for sounds/jump.wav
    float length = 0;  // seconds
    std::string file;  // the full path it was read from

    AudioClip();
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // path relative to Audio::DataDir() (or absolute). Null, with a message naming the file in
    // error, when it cannot be read or is not a WAV or OGG Vorbis sound.
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::string& error);

private:
    friend class AudioDevice;
    struct Samples;  // the device's decoded copy
    std::unique_ptr<Samples> samples_;
};

}  // namespace ch
