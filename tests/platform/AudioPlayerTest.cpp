/*
 * Plays small generated WAV files through the engine's audio player on a real SDL mixer, with the
 * dummy audio driver standing in for a sound card. The fixture prepares the files and volumes but
 * leaves the device closed, so a test can act on the player before opening it. A play returns an
 * id; the tests turn that id into a mixer channel and ask SDL_mixer itself what the channel holds
 * and how loud it is. The player and the search paths are shared by the whole process, so the
 * fixture puts them back and play counts are compared with an earlier reading. Sounds end in real
 * time, which is why some checks poll.
 */
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "engine/AudioPlayer.h"
#include "engine/Resources.h"
#include "platform/EffectVoices.h"
#include "support/SineWav.h"
#include "support/TestSupport.h"

namespace {

// The sine is kept well below 16-bit full scale; the tests here look at channels, volumes and
// lengths, not at samples.
void writeWav(const std::string& path, int milliseconds) {
    qt::writeSineWav(path, 22050, static_cast<unsigned>(milliseconds), 440.0, 8000);
}

// Polls until the condition holds; false after the time limit.
template <typename Condition>
bool eventually(Condition condition, int limitMs = 5000) {
    // Only the requested sleeps are counted, so the default limit means up to 500 checks and can
    // last longer than five seconds on a busy machine.
    for (int waited = 0; waited < limitMs; waited += 10) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more look after the last sleep, so a condition that came true during it still counts.
    return condition();
}

// Gives each test its own directory of sounds: 60 ms to end quickly, 3 s to outlast the checks,
// 250 ms for music that ends or loops, and one file that does not load.
class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The zero keeps a driver already set in the environment; dummy is only the default.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Saved before the temporary directory replaces the paths, so that TearDown can restore
        // them.
        m_vSaved = qe::Resources::inst().searchPaths();
        const std::string dir = qt::makeTempDirectory("audio");
        qe::Resources::inst().setSearchPaths({dir});
        writeWav(dir + "/beep.wav", 60);
        writeWav(dir + "/long.wav", 3000);
        writeWav(dir + "/tune.wav", 250);
        std::ofstream(dir + "/broken.wav", std::ios::binary) << "RIFF\x10\0\0\0WAVEjunkjunkjunk";
        m_pPlayer = qe::AudioPlayer::inst();
        // The player outlives a test, and one of them leaves the volumes at 0.25, so both are set
        // back to full here.
        m_pPlayer->setEffectsVolume(1.0f);
        m_pPlayer->setBackgroundMusicVolume(1.0f);
    }
    void TearDown() override {
        // Without this the next test would start with an open device, and the one that needs
        // open() to fail could not work.
        m_pPlayer->close();
        qe::Resources::inst().setSearchPaths(m_vSaved);
    }
    // Kept out of SetUp because some tests name sounds or try a bad driver before a working device
    // is opened.
    void openDevice() { ASSERT_TRUE(m_pPlayer->open()) << "the dummy audio driver should open"; }

    qe::AudioPlayer* m_pPlayer = nullptr;
    std::vector<std::string> m_vSaved;
};

}  // namespace

TEST_F(AudioPlayerTest, EffectsGetIdsAndStopOnlyThemselves) {
    openDevice();
    m_pPlayer->preloadEffect("long.wav");
    // The count carries over from earlier tests, so only its growth is checked.
    const int playsBefore = m_pPlayer->effectPlayCount();
    const unsigned int first = m_pPlayer->playEffect("long.wav", true);
    const unsigned int second = m_pPlayer->playEffect("long.wav");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // An id stands for one play, not for a file: two plays of the same file differ.
    EXPECT_NE(first, second);
    EXPECT_EQ(m_pPlayer->effectPlayCount(), playsBefore + 2);
    EXPECT_EQ(m_pPlayer->lastEffectName(), "long.wav");
    // Effects never take the channels kept for the host's music.
    EXPECT_GE(m_pPlayer->channelOfEffect(first), qe::AudioPlayer::kReservedMusicChannels);
    EXPECT_GE(m_pPlayer->channelOfEffect(second), qe::AudioPlayer::kReservedMusicChannels);

    m_pPlayer->stopEffect(first);
    EXPECT_FALSE(m_pPlayer->isEffectPlaying(first));
    EXPECT_TRUE(m_pPlayer->isEffectPlaying(second));
    m_pPlayer->stopEffect(first);  // twice is harmless
    m_pPlayer->stopEffect(0);
    EXPECT_TRUE(m_pPlayer->isEffectPlaying(second));

    const unsigned int third = m_pPlayer->playEffect("beep.wav");
    m_pPlayer->stopAllEffects();
    // This sound lasts 3 s and could not have ended by itself, so its silence shows that the stop
    // reached it.
    EXPECT_FALSE(m_pPlayer->isEffectPlaying(second));
    EXPECT_FALSE(m_pPlayer->isEffectPlaying(third));
}

// A finished play's id must go stale. If it still led to its old channel, stopping it late would
// cut off whatever sound had moved in there.
TEST_F(AudioPlayerTest, AnEndedEffectsIdDoesNotStopItsChannelsNextSound) {
    openDevice();
    const unsigned int shortId = m_pPlayer->playEffect("beep.wav");
    ASSERT_NE(shortId, 0u);
    const int channel = m_pPlayer->channelOfEffect(shortId);
    ASSERT_TRUE(eventually([&] { return !m_pPlayer->isEffectPlaying(shortId); })) << "a 60 ms sound never ended";
    const unsigned int longId = m_pPlayer->playEffect("long.wav");
    // The case is only tested when both sounds share a channel, so a different one ends the test
    // here.
    ASSERT_EQ(m_pPlayer->channelOfEffect(longId), channel) << "the freed channel should be taken again";
    m_pPlayer->stopEffect(shortId);
    EXPECT_TRUE(m_pPlayer->isEffectPlaying(longId));
}

TEST_F(AudioPlayerTest, VolumesAreClampedAndReachTheMixer) {
    openDevice();
    const unsigned int id = m_pPlayer->playEffect("long.wav");
    ASSERT_NE(id, 0u);
    // The chunk is fetched once and asked again after each change, which shows that a volume set
    // during play reaches a sound already loaded.
    Mix_Chunk* chunk = Mix_GetChunk(m_pPlayer->channelOfEffect(id));
    // The mixer's scale runs to 128, so 0.5 becomes 64 and 0.25 becomes 32. Values outside 0 to 1
    // are clamped first, and NaN counts as silence. The 0.25 row must stay last, as the check
    // after the loop expects its 32.
    const struct {
        float asked, kept;
        int mix;
    } cases[] = {{0.5f, 0.5f, 64}, {2.0f, 1.0f, 128}, {-1.0f, 0.0f, 0}, {NAN, 0.0f, 0}, {0.25f, 0.25f, 32}};
    for (const auto& c : cases) {
        m_pPlayer->setEffectsVolume(c.asked);
        m_pPlayer->setBackgroundMusicVolume(c.asked);
        // Exact comparison works because these fractions have exact binary forms.
        EXPECT_EQ(m_pPlayer->effectsVolume(), c.kept) << c.asked;
        EXPECT_EQ(m_pPlayer->backgroundMusicVolume(), c.kept) << c.asked;
        // Passing -1 asks the mixer for the volume without changing it.
        EXPECT_EQ(Mix_VolumeChunk(chunk, -1), c.mix) << "the playing effect follows, " << c.asked;
        EXPECT_EQ(Mix_VolumeMusic(-1), c.mix) << c.asked;
    }
    // Effects loaded later start at the current volume.
    const unsigned int later = m_pPlayer->playEffect("beep.wav");
    ASSERT_NE(later, 0u);
    EXPECT_EQ(Mix_VolumeChunk(Mix_GetChunk(m_pPlayer->channelOfEffect(later)), -1), 32);
}

TEST_F(AudioPlayerTest, MusicPlayedOnceEndsAndLoopedMusicGoesOn) {
    openDevice();
    m_pPlayer->playBackgroundMusic("tune.wav", false);
    EXPECT_TRUE(m_pPlayer->isBackgroundMusicPlaying());
    EXPECT_EQ(m_pPlayer->backgroundMusicName(), "tune.wav");
    ASSERT_TRUE(eventually([&] { return !m_pPlayer->isBackgroundMusicPlaying(); })) << "a 250 ms piece never ended";

    // "Play it if it is not playing" starts it afresh.
    m_pPlayer->playBackgroundMusic("tune.wav", true);
    EXPECT_TRUE(m_pPlayer->isBackgroundMusicPlaying());
    std::this_thread::sleep_for(std::chrono::milliseconds(800));  // three times its length
    EXPECT_TRUE(m_pPlayer->isBackgroundMusicPlaying());
}

// Walks one piece through its states. For the player a paused piece is not playing, although the
// mixer keeps it as active and paused, so both views are checked.
TEST_F(AudioPlayerTest, PauseResumeRewindAndStop) {
    openDevice();
    m_pPlayer->pauseBackgroundMusic();  // nothing plays: nothing to pause
    m_pPlayer->resumeBackgroundMusic();
    EXPECT_FALSE(m_pPlayer->isBackgroundMusicPlaying());

    m_pPlayer->preloadBackgroundMusic("tune.wav");
    EXPECT_FALSE(m_pPlayer->isBackgroundMusicPlaying());
    m_pPlayer->playBackgroundMusic("tune.wav", true);
    m_pPlayer->pauseBackgroundMusic();
    EXPECT_FALSE(m_pPlayer->isBackgroundMusicPlaying());
    EXPECT_EQ(Mix_PausedMusic(), 1);
    m_pPlayer->rewindBackgroundMusic();
    EXPECT_FALSE(m_pPlayer->isBackgroundMusicPlaying()) << "rewinding keeps it paused";
    m_pPlayer->resumeBackgroundMusic();
    EXPECT_TRUE(m_pPlayer->isBackgroundMusicPlaying());
    EXPECT_EQ(Mix_PausedMusic(), 0);

    m_pPlayer->stopBackgroundMusic();
    EXPECT_FALSE(m_pPlayer->isBackgroundMusicPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    m_pPlayer->resumeBackgroundMusic();  // a stopped piece does not resume
    EXPECT_FALSE(m_pPlayer->isBackgroundMusicPlaying());
    EXPECT_EQ(m_pPlayer->backgroundMusicName(), "tune.wav") << "stopping keeps the piece loaded";

    m_pPlayer->playBackgroundMusic("tune.wav", false);
    // Played without looping, the piece reaches its own end, a different state from the explicit
    // stop above.
    ASSERT_TRUE(eventually([&] { return !m_pPlayer->isBackgroundMusicPlaying(); }));
    m_pPlayer->rewindBackgroundMusic();  // an ended piece starts again
    EXPECT_TRUE(m_pPlayer->isBackgroundMusicPlaying());

    // With true the piece is let go as well, so its name becomes empty, unlike the plain stop
    // before.
    m_pPlayer->stopBackgroundMusic(true);
    EXPECT_FALSE(m_pPlayer->isBackgroundMusicPlaying());
    EXPECT_EQ(m_pPlayer->backgroundMusicName(), "");
}

TEST_F(AudioPlayerTest, MissingOrBrokenFilesLogOnceAndPlayNothing) {
    openDevice();
    // A good piece plays first, so that the request for a missing one has something to stop.
    m_pPlayer->playBackgroundMusic("long.wav", true);
    qt::LogCapture log;
    for (const char* name : {"nothing.ogg", "broken.wav"}) {
        EXPECT_EQ(m_pPlayer->playEffect(name), 0u) << name;
        m_pPlayer->preloadEffect(name);
        EXPECT_EQ(m_pPlayer->playEffect(name), 0u) << name;
        // The name is recorded even when the play fails and returns 0.
        EXPECT_EQ(m_pPlayer->lastEffectName(), name);
    }
    m_pPlayer->playBackgroundMusic("silence.ogg", true);
    EXPECT_FALSE(m_pPlayer->isBackgroundMusicPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 0) << "the previous piece stops: the asked one is missing";
    m_pPlayer->playBackgroundMusic("silence.ogg", false);
    EXPECT_FALSE(m_pPlayer->isBackgroundMusicPlaying());

    // Eight failing calls, three for each effect and two for the music, give one line per file, in
    // the order the files first failed.
    ASSERT_EQ(log.lines().size(), 3u);
    const char* names[] = {"nothing.ogg", "broken.wav", "silence.ogg"};
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(log.lines()[i].message.find(names[i]), std::string::npos) << log.lines()[i].message;
}

TEST_F(AudioPlayerTest, WithoutADeviceTheGameLogicStillHolds) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // Copied to a string because the setenv below may invalidate the pointer from getenv.
    const std::string driver = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "quovana-no-such-driver", 1);
    {
        // This capture ends with its block, so the report of the failed open is not counted in the
        // capture that follows.
        qt::LogCapture log;
        EXPECT_FALSE(m_pPlayer->open());
        EXPECT_FALSE(m_pPlayer->open());  // tried once, stays silent
        EXPECT_FALSE(m_pPlayer->isOpen());
        EXPECT_EQ(log.lines().size(), 1u);
    }
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);

    qt::LogCapture log;
    const int playsBefore = m_pPlayer->effectPlayCount();
    EXPECT_EQ(m_pPlayer->playEffect("beep.wav"), 0u);
    // The play counts although nothing sounds and the id is 0, so logic that reads the count works
    // without a device.
    EXPECT_EQ(m_pPlayer->effectPlayCount(), playsBefore + 1);
    EXPECT_EQ(m_pPlayer->lastEffectName(), "beep.wav");
    m_pPlayer->setEffectsVolume(3.0f);
    EXPECT_EQ(m_pPlayer->effectsVolume(), 1.0f);

    m_pPlayer->playBackgroundMusic("tune.wav", false);
    EXPECT_TRUE(m_pPlayer->isBackgroundMusicPlaying());
    m_pPlayer->pauseBackgroundMusic();
    EXPECT_FALSE(m_pPlayer->isBackgroundMusicPlaying());
    m_pPlayer->resumeBackgroundMusic();
    EXPECT_TRUE(m_pPlayer->isBackgroundMusicPlaying());
    m_pPlayer->stopBackgroundMusic();
    EXPECT_FALSE(m_pPlayer->isBackgroundMusicPlaying());
    EXPECT_TRUE(log.lines().empty());

    // Missing files are still reported, once.
    m_pPlayer->playEffect("nothing.ogg");
    m_pPlayer->playEffect("nothing.ogg");
    m_pPlayer->playBackgroundMusic("silence.ogg");
    EXPECT_FALSE(m_pPlayer->isBackgroundMusicPlaying());
    // Three calls but two missing names, hence two lines.
    EXPECT_EQ(log.lines().size(), 2u);

    // Opening later makes the effects audible.
    m_pPlayer->close();
    openDevice();
    EXPECT_NE(m_pPlayer->playEffect("beep.wav"), 0u);
}

// Five plays against a limit of three: the fourth halts copy 0 and the fifth halts copy 1, leaving
// copies 2 to 4.
TEST_F(AudioPlayerTest, AFourthCopyOfAnEffectHaltsTheOldestAndOlderCopiesSoftenMostRecentFirst) {
    openDevice();
    unsigned int ids[5];
    for (unsigned int& id : ids) {
        id = m_pPlayer->playEffect("long.wav");
        ASSERT_NE(id, 0u);
    }
    const unsigned int other = m_pPlayer->playEffect("tune.wav");
    EXPECT_FALSE(m_pPlayer->isEffectPlaying(ids[0]));
    EXPECT_FALSE(m_pPlayer->isEffectPlaying(ids[1]));
    for (int i = 2; i < 5; ++i) EXPECT_TRUE(m_pPlayer->isEffectPlaying(ids[i])) << "copy " << i;
    EXPECT_TRUE(m_pPlayer->isEffectPlaying(other)) << "another sound is not counted with them";
    EXPECT_EQ(qe::EffectVoices::inst().playing("long.wav"), qe::EffectVoices::kMaxCopies);

    // The newest at full level, each older one 6 dB under the next.
    const int newest = Mix_Volume(m_pPlayer->channelOfEffect(ids[4]), -1);
    const int middle = Mix_Volume(m_pPlayer->channelOfEffect(ids[3]), -1);
    const int oldest = Mix_Volume(m_pPlayer->channelOfEffect(ids[2]), -1);
    EXPECT_EQ(newest, MIX_MAX_VOLUME);
    // Six decibels is close to a halving, so 128 is followed by 64 and then 32; one step is
    // allowed for rounding.
    EXPECT_NEAR(middle, MIX_MAX_VOLUME / 2, 1);
    EXPECT_NEAR(oldest, MIX_MAX_VOLUME / 4, 1);
    EXPECT_EQ(Mix_Volume(m_pPlayer->channelOfEffect(other), -1), MIX_MAX_VOLUME);

    // A channel freed from a softened copy plays its next sound at full level.
    m_pPlayer->stopAllEffects();
    const unsigned int fresh = m_pPlayer->playEffect("long.wav");
    EXPECT_EQ(Mix_Volume(m_pPlayer->channelOfEffect(fresh), -1), MIX_MAX_VOLUME);
    EXPECT_EQ(qe::EffectVoices::inst().playing("long.wav"), 1);
}

// A game names its sounds once and plays ids on every hit: an id plays the
// very sound its name does, counted with the name's copies, and outlives
// unloading and the device opening after it was named.
TEST_F(AudioPlayerTest, AnIdPlaysTheSoundItsNameDoes) {
    const qe::SoundId named = m_pPlayer->effectId("long.wav");  // named while there is no device yet
    EXPECT_TRUE(named);
    EXPECT_EQ(m_pPlayer->effectId("long.wav"), named);
    EXPECT_NE(m_pPlayer->effectId("beep.wav"), named);
    openDevice();

    const unsigned int byName = m_pPlayer->playEffect("long.wav");
    const unsigned int byId = m_pPlayer->playEffect(named);
    ASSERT_NE(byName, 0u);
    ASSERT_NE(byId, 0u);
    EXPECT_EQ(m_pPlayer->lastEffectName(), "long.wav");
    // Both ways of playing must share one loaded chunk, not load the file twice.
    EXPECT_EQ(Mix_GetChunk(m_pPlayer->channelOfEffect(byId)), Mix_GetChunk(m_pPlayer->channelOfEffect(byName)));
    EXPECT_EQ(qe::EffectVoices::inst().playing("long.wav"), 2);

    m_pPlayer->unloadEffect("long.wav");
    // Unloading also ends the plays that were using the sound.
    EXPECT_FALSE(m_pPlayer->isEffectPlaying(byId));
    EXPECT_NE(m_pPlayer->playEffect(named), 0u) << "loaded again on its next play";
    m_pPlayer->unloadAll();
    // Unloading drops the sounds but not the link between name and id, so ids held by a game stay
    // valid.
    EXPECT_EQ(m_pPlayer->effectId("long.wav"), named);
    EXPECT_NE(m_pPlayer->playEffect(named), 0u);
}

TEST_F(AudioPlayerTest, AnIdOfNoSoundPlaysNothing) {
    openDevice();
    qt::LogCapture log;
    const qe::SoundId missing = m_pPlayer->effectId("no_such.wav");
    const qe::SoundId broken = m_pPlayer->effectId("broken.wav");
    // A name gets an id even if no file backs it; the failure shows on playing. The default
    // SoundId used below belongs to no name.
    EXPECT_TRUE(missing);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(m_pPlayer->playEffect(missing), 0u);
        EXPECT_EQ(m_pPlayer->playEffect(broken), 0u);
        EXPECT_EQ(m_pPlayer->playEffect(qe::SoundId{}), 0u);
    }
    EXPECT_EQ(log.count("Sound not found: no_such.wav"), 1);
    int brokenLines = 0;
    for (const auto& line : log.lines())
        brokenLines += line.message.rfind("Sound broken.wav could not be loaded", 0) == 0;
    EXPECT_EQ(brokenLines, 1);
    EXPECT_NE(m_pPlayer->playEffect("beep.wav"), 0u) << "the player goes on";
}
