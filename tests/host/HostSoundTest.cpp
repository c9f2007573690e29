/*
 * Checks how sound effects started through the audio bridge reach SDL_mixer's channels, and how
 * they share a limit with the engine's own effects player. The fixture writes a sound file, opens
 * the dummy device and installs a host so that bridge calls land in it, then takes the host down
 * before the device. Two cases do without the fixture: one uses a host with no device open, the
 * other opens the device through the engine's player and keeps its host in an inner scope, so the
 * host is gone before the player closes.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "HostTestSupport.h"
#include "bridge/QOVAudioEngine.h"
#include "engine/AudioPlayer.h"
#include "platform/EffectVoices.h"
#include "host/DesktopHost.h"
#include "support/TestSupport.h"

namespace {

class HostSound : public ::testing::Test {
protected:
    void SetUp() override {
        ht::makeAssetDirectory({{"T1_Tag.ogg", 4410}});
        ASSERT_TRUE(ht::openAudioDevice()) << SDL_GetError();
        m_pHost = std::make_unique<qhost::DesktopHost>(qt::makeTempDirectory("host-data"));
        m_pHost->install();
    }
    void TearDown() override {
        m_pHost.reset();
        ht::closeAudioDevice();
    }
    QOVAudioEngine* audio() const { return QOVAudioEngine::sharedEngine(); }

    std::unique_ptr<qhost::DesktopHost> m_pHost;
};

TEST_F(HostSound, ASoundPlaysOnceOnAnEffectsChannelAndStops) {
    audio()->setQOVSoundVolume(0.25f);
    audio()->playQOVSound("T1_Tag.ogg");
    audio()->playQOVSound("T1_Tag.ogg");
    EXPECT_EQ(m_pHost->sounds().playingCount("T1_Tag.ogg"), 2);
    for (int channel = 0; channel < qe::AudioPlayer::kReservedMusicChannels; ++channel)
        EXPECT_FALSE(Mix_Playing(channel)) << "a sound took music channel " << channel;
    int found = 0;
    // Passing -1 returns the number of channels without changing it, so the scan covers whatever
    // lies above the music channels.
    for (int channel = qe::AudioPlayer::kReservedMusicChannels; channel < Mix_AllocateChannels(-1); ++channel) {
        if (!Mix_Playing(channel)) continue;
        ++found;
        // On SDL_mixer's scale of 128 a volume of 0.25 is 32.
        EXPECT_EQ(Mix_VolumeChunk(Mix_GetChunk(channel), -1), 32);
    }
    EXPECT_EQ(found, 2);
    EXPECT_EQ(audio()->getQOVSoundVolume(), 0.25f);

    // Stopping goes by name, so this one call ends both copies.
    audio()->stopQOVSound("T1_Tag.ogg");
    EXPECT_EQ(m_pHost->sounds().playingCount("T1_Tag.ogg"), 0);
}

TEST_F(HostSound, AMissingSoundIsLoggedOnceAndPlaysNothing) {
    qt::LogCapture log;
    // The name is asked for three times, but the miss is logged a single time, so a sound the game
    // plays often cannot flood the log.
    for (int i = 0; i < 3; ++i) audio()->playQOVSound("T2_Tag.ogg");
    EXPECT_EQ(log.count("Sound T2_Tag.ogg not found"), 1);
    // Channel -1 makes SDL_mixer count the playing channels over the whole set.
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(HostSound, EndStopsAndFreesEverySound) {
    audio()->preloadQOVSound("T1_Tag.ogg");
    EXPECT_TRUE(m_pHost->sounds().isLoaded("T1_Tag.ogg"));
    audio()->playQOVSound("T1_Tag.ogg");
    audio()->end();
    EXPECT_FALSE(m_pHost->sounds().isLoaded("T1_Tag.ogg"));
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(HostSoundSilent, WithoutADeviceSoundsAreIgnored) {
    ht::makeAssetDirectory({{"T1_Tag.ogg", 441}});
    qhost::DesktopHost host(qt::makeTempDirectory("host-data"));
    // The host is called directly and is not installed, so the bridge plays no part here.
    host.playQOVSound("T1_Tag.ogg");
    host.preloadQOVSound("T1_Tag.ogg");
    host.stopQOVSound("T1_Tag.ogg");
    EXPECT_FALSE(host.sounds().isLoaded("T1_Tag.ogg"));
}

TEST(HostSoundAndEngine, OneSoundPlayedThroughBothPlayersSoundsAtMostThreeTimes) {
    // A ball tag goes through the engine's player, a weapon's tag through the host: the same
    // pluck, counted together, the newest winning.
    ht::makeAssetDirectory({{"T1_Tag.ogg", 441000}, {"T1_Explosion.ogg", 441000}});
    // The final 0 keeps a driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    qe::AudioPlayer* engine = qe::AudioPlayer::inst();
    ASSERT_TRUE(engine->open());
    engine->setEffectsVolume(1.0f);
    {
        qhost::DesktopHost host(qt::makeTempDirectory("host-data"));
        host.install();
        QOVAudioEngine* bridge = QOVAudioEngine::sharedEngine();
        // The files last 10 s (441000 frames), so no copy ends by itself during the test and a
        // drop in a count means that a copy was displaced.
        const unsigned int first = engine->playEffect("T1_Tag.ogg");
        bridge->playQOVSound("T1_Tag.ogg");
        const unsigned int third = engine->playEffect("T1_Tag.ogg");
        EXPECT_EQ(qe::EffectVoices::inst().playing("T1_Tag.ogg"), 3);
        bridge->playQOVSound("T1_Tag.ogg");  // the fourth: the engine's first copy goes
        EXPECT_FALSE(engine->isEffectPlaying(first));
        EXPECT_TRUE(engine->isEffectPlaying(third));
        // The host's two copies are the second and the fourth; the engine holds the third.
        EXPECT_EQ(host.sounds().playingCount("T1_Tag.ogg"), 2);
        engine->playEffect("T1_Tag.ogg");  // the fifth: now the host's older copy
        EXPECT_EQ(host.sounds().playingCount("T1_Tag.ogg"), 1);
        // The limit still holds after five starts: the engine has the third and fifth copies, the
        // host the fourth.
        EXPECT_EQ(qe::EffectVoices::inst().playing("T1_Tag.ogg"), 3);
        // Other sounds are not held back by the pluck's copies.
        for (int i = 0; i < 3; ++i) bridge->playQOVSound("T1_Explosion.ogg");
        EXPECT_EQ(qe::EffectVoices::inst().playing("T1_Explosion.ogg"), 3);
        EXPECT_EQ(qe::EffectVoices::inst().playing("T1_Tag.ogg"), 3);
    }
    engine->close();
}

}  // namespace
