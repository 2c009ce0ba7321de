/*
 * Checks effects through the volumes of real mixer channels and music through its source and the
 * play log. Make() builds a world with one SoundManager and runs a frame, so that it has started
 * before the static calls reach it. The effects test opens an audio device and has to switch back
 * to the silent backend at the end; the music test works without opening one.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "flow/FlowFixture.hpp"
#include "platform/audio/AudioListener.hpp"

namespace ch {
namespace {

using test::Clip;
using test::FlowFixture;
using test::Played;

class SoundManagerTest : public FlowFixture {
protected:
    // The music has to be set before EndBuild(), because the manager starts playing it on its own.
    // Without an argument there is no music, which keeps the channel list free for effects.
    void Make(Asset<AudioClip> music = {}) {
        world().BeginBuild();
        sm = &world().CreateObject("Sound").AddBehaviour<SoundManager>();
        sm->musicsGame = std::move(music);
        world().EndBuild();
        Frames(1);
    }
};

// Mixer volumes (0..128) of the channels playing now, lowest first.
std::vector<int> ChannelVolumes() {
    std::vector<int> out;
    // A count of -1 asks SDL_mixer for the number of channels without changing it, and a volume of
    // -1 reads the volume without setting it.
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
        if (Mix_Playing(c)) out.push_back(Mix_Volume(c, -1));
    // Which channel a sound lands on does not matter to the tests, so the volumes are put in order
    // before comparing.
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(SoundManagerTest, EffectsAreScaledByTheEffectsVolumeAndTheCallersVolume) {
    // The last argument of 0 keeps a driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_TRUE(Audio::OpenDevice());
    AudioListener::SetVolume(1);
    Make();
    auto clip = Clip("levelfinished");
    struct Case {
        float effectsVolume;
        float volume;  // < 0: the one-argument form
        int heard;     // source volume x scale, in mixer steps
    };
    // The one-shot's scale is effects volume x volume; the source's own volume applies on top.
    for (const Case& c : {Case{1, 0.5f, 64}, Case{0.4f, 0.5f, 10}, Case{0.4f, -1, 20}, Case{1, -1, 128}}) {
        SCOPED_TRACE(testing::Message() << c.effectsVolume << " x " << c.volume);
        // Sounds of the case before would still hold channels, and the list must contain just the
        // one played below.
        Audio::StopAll();
        SoundManager::SoundVolume(c.effectsVolume);
        if (c.volume < 0)
            SoundManager::PlaySfx(clip);
        else
            SoundManager::PlaySfx(clip, c.volume);
        // The effects volume counts twice, once in the source and once in the scale. With 0.4 and
        // 0.5 that is 0.4 x 0.4 x 0.5 x 128 = 10.24, heard as 10; the one-argument form gives 0.4
        // x 0.4 x 128 = 20.48, heard as 20.
        EXPECT_EQ(ChannelVolumes(), std::vector<int>{c.heard});
    }
    Audio::StopAll();
    SoundManager::PlaySfx(clip, 0.5f);
    SoundManager::PlaySfx(clip, 0.5f);
    EXPECT_EQ(ChannelVolumes().size(), 2u) << "one-shots overlap";
    Audio::UseSilentBackend();
}

TEST_F(SoundManagerTest, MusicLoopsAtHalfVolumeAndIsReplacedFromTheStart) {
    Make(Clip("levelfinished"));
    // The same source is looked at to the end of the test: new music replaces its clip and does
    // not bring a second source.
    AudioSource* music = sm->MusicSource();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 1);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(Played("levelfinished"), 1);

    SoundManager::PlayMusic(Clip("gameover"), 0.1f);
    EXPECT_EQ(music->clip->name, "gameover");
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.5f) << "the volume argument is not applied";
    SoundManager::PlayMusic({});
    EXPECT_EQ(music->clip->name, "gameover") << "no clip leaves the music playing";
    EXPECT_TRUE(music->IsPlaying());
    SoundManager::PlaySfx({});  // an absent clip is ignored
    // The two entries are the music from the start and its replacement. Neither of the calls
    // without a clip has added one.
    EXPECT_EQ(Audio::PlayLog().size(), 2u);
}

}  // namespace
}  // namespace ch
