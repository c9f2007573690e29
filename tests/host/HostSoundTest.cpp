#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "HostTestSupport.h"
#include "bridge/QOVAudioEngine.h"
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
    for (int channel = qe::AudioPlayer::kReservedMusicChannels; channel < Mix_AllocateChannels(-1); ++channel) {
        if (!Mix_Playing(channel)) continue;
        ++found;
        EXPECT_EQ(Mix_VolumeChunk(Mix_GetChunk(channel), -1), 32);
    }
    EXPECT_EQ(found, 2);
    EXPECT_EQ(audio()->getQOVSoundVolume(), 0.25f);

    audio()->stopQOVSound("T1_Tag.ogg");
    EXPECT_EQ(m_pHost->sounds().playingCount("T1_Tag.ogg"), 0);
}

TEST_F(HostSound, AMissingSoundIsLoggedOnceAndPlaysNothing) {
    qt::LogCapture log;
    for (int i = 0; i < 3; ++i) audio()->playQOVSound("T2_Tag.ogg");
    EXPECT_EQ(log.count("Sound T2_Tag.ogg not found"), 1);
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
    host.playQOVSound("T1_Tag.ogg");
    host.preloadQOVSound("T1_Tag.ogg");
    host.stopQOVSound("T1_Tag.ogg");
    EXPECT_FALSE(host.sounds().isLoaded("T1_Tag.ogg"));
}

}  // namespace
