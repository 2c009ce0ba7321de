/*
 * Drives audio clips, sources, the listener volume and the play log with short sounds that the
 * fixture puts into a temporary data folder. A test builds an AudioSource from JSON fields,
 * advances the World a frame at a time, and reads back what the source says and what the log
 * recorded. Playing time is counted in game steps of 1/60 s on the silent backend, so the results
 * do not hang on a sound card. The last test opens a device instead and reads the mixer's
 * channels. Backend, mute, volume and data folder are process-wide, so the fixture sets them
 * before a test and puts them back after it.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string_view>

#include "platform/audio/Audio.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {
namespace {
namespace fs = std::filesystem;

// Writes the low byte first, as WAV wants, whatever the byte order of the host: 22050 (0x5622) in
// 4 bytes goes out as 22 56 00 00.
void Put(std::ofstream& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(v >> (8 * i) & 0xff));
}

// A PCM WAV of silence.
void WriteWav(const fs::path& file, int rate, int channels, int bits, double seconds) {
    // Rounded, so that a product a hair under a whole number does not lose a frame: 11025 Hz for
    // 0.2 s gives 2205 frames.
    uint32_t frames = static_cast<uint32_t>(std::lround(rate * seconds));
    // A frame holds one sample per channel: 8-bit stereo takes 2 bytes, so coin.wav has 2205 * 2 =
    // 4410 bytes of samples.
    uint32_t frameBytes = channels * bits / 8, bytes = frames * frameBytes;
    std::ofstream out(file, std::ios::binary);
    out << "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 8 + 16 for the format chunk
    // and 8 for the data header make 36, then the samples.
    Put(out, 36 + bytes, 4);
    out << "WAVEfmt ";
    // Length of the format chunk's body, the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2.
    Put(out, 16, 4);
    // Format tag 1 is uncompressed PCM.
    Put(out, 1, 2);
    Put(out, channels, 2);
    Put(out, rate, 4);
    Put(out, rate * frameBytes, 4);
    Put(out, frameBytes, 2);
    Put(out, bits, 2);
    out << "data";
    Put(out, bytes, 4);
    // 8-bit WAV samples are unsigned with their middle at 0x80, while 16-bit ones are signed, so
    // silence is a different byte in each.
    for (uint32_t i = 0; i < bytes; ++i) out.put(bits == 8 ? char(0x80) : char(0));
}

// Runs a function in its per-frame step, with the frame number.
class Script final : public Behaviour {
public:
    // May stay empty, in which case the frame does nothing.
    std::function<void(int64_t)> each;
    void OnUpdate() override {
        if (each) each(Time::FrameCount());
    }
};

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folder.
        dir = fs::temp_directory_path() / ("ch_audio_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "sounds");
        WriteWav(dir / "sounds/jump.wav", 22050, 1, 16, 0.1);
        WriteWav(dir / "sounds/coin.wav", 11025, 2, 8, 0.2);
        WriteWav(dir / "sounds/music.wav", 22050, 2, 16, 0.5);
        // beep.ogg: 0.25 s of a 660 Hz sine, 22050 Hz mono, made with sox and oggenc -q 0.
        fs::copy_file(fs::path(CINDER_TEST_DIR) / "audio/data/beep.ogg", dir / "sounds/beep.ogg");
        // Must come before a clip is loaded through Clip(), which passes paths relative to this
        // folder.
        Audio::SetDataDir(dir.string());
        Audio::UseSilentBackend();
        Audio::ClearPlayLog();
        Audio::SetMuted(false);
        AudioListener::SetVolume(1);
    }
    void TearDown() override {
        // Leaves the device that the last test opens, so that a later test starts on the silent
        // backend again.
        Audio::UseSilentBackend();
        Audio::SetMuted(false);
        AudioListener::SetVolume(1);
        Audio::SetDataDir(CINDER_DATA_DIR);
        fs::remove_all(dir);
    }

    // A source built from data, as a scene file would.
    AudioSource& Source(const Json& fields, std::vector<std::string>* errors = nullptr) {
        // The build holds the source's creation back until its fields are set; otherwise
        // playOnAwake would act before there is a clip.
        world.BeginBuild();
        auto& s = world.CreateObject("Speaker").AddBehaviour<AudioSource>();
        LoadContext ctx;
        ctx.file = "test.json";
        ctx.dataDir = dir.string();
        auto e = SetFields(s, fields, ctx);
        world.EndBuild();
        // A caller that expects faults passes a vector and checks them itself; for the others a
        // fault in the fields fails the test. The message, and with it front(), is evaluated only
        // when there is an error.
        if (errors)
            *errors = e;
        else
            EXPECT_TRUE(e.empty()) << e.front();
        return s;
    }
    // On failure the test is marked failed but goes on, and the asset comes back empty, so a
    // caller that dereferences it has to assert first.
    static Asset<AudioClip> Clip(const std::string& path) {
        std::string error;
        Asset<AudioClip> a{path, AudioClip::Load(path, error)};
        EXPECT_TRUE(a) << error;
        return a;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step();
    }

    fs::path dir;
    World world;
};

TEST_F(AudioTest, ClipsKnowTheirNameAndLength) {
    struct Case {
        const char* path;
        const char* name;
        float length;
    } cases[] = {
        {"sounds/jump.wav", "jump", 0.1f},
        {"sounds/coin.wav", "coin", 0.2f},  // 8-bit stereo
        {"sounds/beep.ogg", "beep", 0.25f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto clip = Clip(c.path);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, c.name);
        EXPECT_NEAR(clip->length, c.length, 1e-3);
        // Compares pointers: a second load of the same path must hand out the clip already loaded,
        // not an equal copy.
        EXPECT_EQ(Clip(c.path).ptr, clip.ptr);  // one clip per file
    }
}

TEST_F(AudioTest, BadClipFilesAreReportedWithTheFile) {
    std::ofstream(dir / "sounds/text.wav") << "hello";
    // Takes a string_view because the contents hold zero bytes, at which a plain C string would
    // end.
    auto write = [&](const char* name, std::string_view bytes) {
        std::ofstream(dir / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    using namespace std::string_view_literals;
    // Opens like a WAV and promises 16 bytes after the size, but stops after 8, at the name of the
    // format chunk. It is thus recognised and then found unreadable, unlike text.wav, which is not
    // recognised at all.
    write("sounds/cut.wav", "RIFF\x10\0\0\0WAVEfmt "sv);
    write("sounds/cut.ogg", "OggS\0\x02\0\0"sv);
    struct Case {
        const char* path;
        const char* why;
    } cases[] = {
        {"sounds/missing.wav", "no such file"},
        {"sounds", "not a file"},
        {"sounds/text.wav", "not a WAV or OGG sound"},
        {"sounds/cut.wav", "not a readable WAV file"},
        {"sounds/cut.ogg", "not a readable OGG Vorbis file"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> errors;
        // One bad field beside a good one: exactly one error may come back, and the volume must
        // still arrive.
        auto& s = Source({{"clip", c.path}, {"volume", 0.5}}, &errors);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("field 'clip'"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find((dir / c.path).string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
        EXPECT_FALSE(s.clip);
        EXPECT_EQ(s.volume, 0.5f);  // the other fields still load
    }
}

TEST_F(AudioTest, PlayLogRecordsEveryStartOnceWithItsFrame) {
    // Without playOnAwake the log holds nothing but the starts the script makes.
    auto& fx = Source({{"clip", "sounds/music.wav"}, {"loop", true}, {"playOnAwake", false}});
    auto jump = Clip("sounds/jump.wav"), coin = Clip("sounds/coin.wav");
    fx.Owner().AddBehaviour<Script>().each = [&](int64_t frame) {
        if (frame == 0) {
            fx.PlayOneShot(jump);
            fx.PlayOneShot(coin, 0.5f);  // overlaps: both count
        }
        if (frame == 2) fx.Play();  // loops from here on, recorded once
        if (frame == 3) fx.PlayOneShot(jump);
    };
    // Two seconds take the half-second music round several times, and none of those rounds may add
    // an entry.
    Steps(120);
    std::vector<std::pair<std::string, int64_t>> got;
    for (auto& p : Audio::PlayLog()) got.emplace_back(p.clip, p.frame);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int64_t>>{{"jump", 0}, {"coin", 0}, {"music", 2}, {"jump", 3}}));
    EXPECT_TRUE(fx.IsPlaying());
}

TEST_F(AudioTest, SourcePlaysForItsClipLengthInGameSteps) {
    auto& s = Source({{"clip", "sounds/jump.wav"}, {"playOnAwake", false}});  // 0.1 s: 6 steps
    EXPECT_FALSE(s.IsPlaying());
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    // 5 steps are 0.083 s and 7 are 0.117 s. The checks stay a step clear of the exact end at 6,
    // where rounding could decide.
    Steps(5);
    EXPECT_TRUE(s.IsPlaying());
    Steps(2);
    EXPECT_FALSE(s.IsPlaying());

    s.Play();
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());

    // Sound is not game logic: it runs on while the game is paused.
    Time::SetTimeScale(0);
    s.Play();
    // With the game's time stopped, 7 steps must still use up the 0.1 s.
    Steps(7);
    EXPECT_FALSE(s.IsPlaying());
    Time::SetTimeScale(1);

    // A pause holds the remaining time.
    s.Play();
    Steps(3);
    // 3 of the 6 steps are played. The 30 paused steps must not count, so after UnPause the sound
    // lasts through step 5 and is over by step 7.
    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    Steps(30);
    s.UnPause();
    EXPECT_TRUE(s.IsPlaying());
    Steps(2);
    EXPECT_TRUE(s.IsPlaying());
    Steps(2);
    EXPECT_FALSE(s.IsPlaying());

    // A one-shot alone keeps the source playing; Stop ends it too.
    s.PlayOneShot(Clip("sounds/music.wav"));
    // 20 steps are 0.33 s: past the end of the source's own jump clip, but within the 0.5 s of the
    // one-shot.
    Steps(20);
    EXPECT_TRUE(s.IsPlaying());
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());

    s.loop = true;
    s.Play();
    Steps(120);
    EXPECT_TRUE(s.IsPlaying());
}

TEST_F(AudioTest, PlayOnAwakeFollowsActivation) {
    auto& s = Source({{"clip", "sounds/music.wav"}, {"loop", true}});
    EXPECT_TRUE(s.IsPlaying());
    s.Owner().SetActive(false);
    EXPECT_FALSE(s.IsPlaying());
    s.Play();  // inactive: refused, with a warning
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(Log::Contains("cannot play 'music'"));
    s.Owner().SetActive(true);
    EXPECT_TRUE(s.IsPlaying());
    // One start when built and one when switched on again; the refused Play leaves no entry.
    EXPECT_EQ(Audio::PlayLog().size(), 2u);
}

TEST_F(AudioTest, ListenerVolumeIsClampedAndMuteLeavesItAlone) {
    struct Case {
        float set, got;
    } cases[] = {{0.3f, 0.3f}, {-0.5f, 0}, {1.5f, 1}, {0, 0}, {1, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    // NaN fails every comparison, so it needs its own care to come out as 0 instead of slipping
    // through a clamp.
    for (auto& c : cases) {
        AudioListener::SetVolume(c.set);
        EXPECT_EQ(AudioListener::Volume(), c.got) << c.set;
    }
    AudioListener::SetVolume(0.4f);
    Audio::SetMuted(true);
    EXPECT_EQ(AudioListener::Volume(), 0.4f);
    auto& s = Source({{"clip", "sounds/jump.wav"}});
    EXPECT_TRUE(s.IsPlaying());  // muted output still plays, and is recorded
    EXPECT_EQ(Audio::PlayLog().size(), 1u);
}

// The device backend on SDL's dummy driver: gains reach the mixer's channels.
TEST_F(AudioTest, DeviceChannelsCarryTheGain) {
    // The last argument 0 keeps a driver that the environment already names.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_TRUE(Audio::OpenDevice()) << SDL_GetError();
    // Volumes of the channels now playing, sorted because the order in which sounds get channels
    // does not matter here. The -1 arguments only ask: they change neither the channel count nor a
    // volume.
    auto volumes = [] {
        std::vector<int> v;
        for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
            if (Mix_Playing(c)) v.push_back(Mix_Volume(c, -1));
        std::sort(v.begin(), v.end());
        return v;
    };
    auto& s = Source({{"clip", "sounds/music.wav"}, {"loop", true}, {"volume", 0.5}});
    s.PlayOneShot(Clip("sounds/beep.ogg"), 0.5f);  // OGG decodes for the device too
    // The mixer's full volume is 128: the music has 0.5 * 128 = 64, and the one-shot's own 0.5 on
    // top of the source's gives 32.
    EXPECT_EQ(volumes(), (std::vector<int>{32, 64}));
    // No step is run before the next check: a change of listener volume or mute must reach playing
    // channels at once.
    AudioListener::SetVolume(0.5f);
    EXPECT_EQ(volumes(), (std::vector<int>{16, 32}));
    Audio::SetMuted(true);
    EXPECT_EQ(volumes(), (std::vector<int>{0, 0}));
    Audio::SetMuted(false);
    s.volume = 1;  // applied at the end of the step
    Steps(1);
    // 1 * 0.5 * 128 = 64 for the music. The largest value is taken, so it does not matter whether
    // the beep is still sounding.
    EXPECT_EQ(volumes().back(), 64);
    EXPECT_EQ(Audio::PlayLog().size(), 2u);
    s.Stop();
    EXPECT_TRUE(volumes().empty());
    EXPECT_FALSE(s.IsPlaying());
}

}  // namespace
}  // namespace ch
