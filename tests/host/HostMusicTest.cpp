// The desktop host's music through the audio bridge, with an audio device on
// the dummy driver and without any device (the same state, silently).
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "HostTestSupport.h"
#include "bridge/QOVAudioEngine.h"
#include "engine/MainThread.h"
#include "engine/Resources.h"
#include "host/DesktopHost.h"
#include "host/HostMusicPlayer.h"
#include "host/LayerFadeIn.h"
#include "host/MusicDecoder.h"
#include "support/TestSupport.h"

namespace {

// The parameter of every test below. It decides whether SetUp opens a mixer device, and so whether
// channel checks are possible at all.
enum class Audio { Device, Silent };
// GoogleTest finds this by argument-dependent lookup and uses it when it prints the parameter of a
// failed test.
void PrintTo(Audio audio, std::ostream* out) { *out << (audio == Audio::Device ? "Device" : "Silent"); }

const char* const kLayer0 = "T1_Layer0.ogg";
const char* const kLayer1 = "T1_Layer1.ogg";
const char* const kShort = "Short.ogg";
constexpr int kLayerFrames = 4410;  // 0.1 s

// Each test drives the shared audio engine and then compares its answers with the host's music
// player and, given a device, with SDL_mixer's own channels. Preload results arrive only when the
// test pumps the main-thread queue, so a test has to wait for a report before it relies on a
// decoded layer.
class HostMusic : public ::testing::TestWithParam<Audio> {
protected:
    // The assets and the device are in place before the host is installed. If the device cannot be
    // opened, the assertion leaves SetUp early, the test body is skipped and TearDown still runs
    // with m_pHost null.
    void SetUp() override {
        ht::makeAssetDirectory({{kLayer0, kLayerFrames}, {kLayer1, kLayerFrames}, {kShort, 441}});
        if (device()) {
            ASSERT_TRUE(ht::openAudioDevice()) << SDL_GetError();
        }
        m_pHost = std::make_unique<qhost::DesktopHost>(qt::makeTempDirectory("host-data"));
        m_pHost->install();
        m_listener.registerWithEngine();
    }
    void TearDown() override {
        // The engine is shared and outlives this fixture, while the listener is a member of it, so
        // the callback is detached before anything else is torn down.
        QOVAudioEngine::sharedEngine()->registerPreloadCompletionFunc(nullptr, nullptr);
        m_pHost.reset();
        qe::runMainThreadTasks();  // late results find the host gone
        if (device()) ht::closeAudioDevice();
    }

    bool device() const { return GetParam() == Audio::Device; }
    QOVAudioEngine* audio() const { return QOVAudioEngine::sharedEngine(); }
    qhost::HostMusicPlayer& music() const { return m_pHost->music(); }

    // Names are only ever added, so this stays true after the first report. Waiting for a second
    // report of the same name needs a count instead, as the first test does.
    bool reported(const std::string& name) const {
        return std::count(m_listener.names.begin(), m_listener.names.end(), name) > 0;
    }
    // A failed ASSERT here returns from this helper only; the calling test carries on with its
    // next line.
    void preloadAndWait(const char* name) {
        audio()->preloadQOVMusicAsync(name);
        ASSERT_TRUE(ht::runMainLoopUntil([&] { return reported(name); })) << name << " never reported";
    }
    // What is audible agrees with what the host says.
    void expectState(const char* name, bool playing, bool paused) const {
        // A paused layer counts as not playing for the engine, so playing and paused are never
        // both expected to be true.
        EXPECT_EQ(audio()->isQOVMusicPlaying(name), playing) << name;
        EXPECT_EQ(music().isPaused(name), paused) << name;
        if (!device()) return;
        const int channel = music().channelOf(name);
        // SDL_mixer keeps a paused channel active: Mix_Playing stays nonzero and only Mix_Paused
        // tells the two states apart. A paused layer therefore still has to hold a channel from
        // the reserved range, while a stopped one must have given it up.
        if (playing || paused) {
            ASSERT_GE(channel, 0) << name;
            EXPECT_LT(channel, qe::AudioPlayer::kReservedMusicChannels);
            EXPECT_TRUE(Mix_Playing(channel));
            EXPECT_EQ(Mix_Paused(channel) != 0, paused);
        } else {
            EXPECT_EQ(channel, -1) << name;
        }
    }

    std::unique_ptr<qhost::DesktopHost> m_pHost;
    ht::PreloadListener m_listener;
};

// Two requests for one name must give two reports; they are not merged, even though the second is
// made before the first has been answered.
TEST_P(HostMusic, APreloadReportsOnTheMainThreadWithTheSameNameOncePerRequest) {
    audio()->preloadQOVMusicAsync(kLayer0);
    audio()->preloadQOVMusicAsync(kLayer0);
    EXPECT_TRUE(m_listener.names.empty()) << "reports must come through the main-thread queue";
    ASSERT_TRUE(ht::runMainLoopUntil([&] { return m_listener.names.size() == 2; }));
    EXPECT_EQ(m_listener.names, (std::vector<std::string>{kLayer0, kLayer0}));
    EXPECT_EQ(m_listener.threads[0], std::this_thread::get_id());
    EXPECT_TRUE(music().isLoaded(kLayer0));
    EXPECT_FALSE(audio()->isQOVMusicPlaying(kLayer0));

    // Already loaded: reported again, still not from inside the call.
    audio()->preloadQOVMusicAsync(kLayer0);
    EXPECT_EQ(m_listener.names.size(), 2u);
    ASSERT_TRUE(ht::runMainLoopUntil([&] { return m_listener.names.size() == 3; }));
}

TEST_P(HostMusic, PlayPauseResumeStopAndUnloadChangeWhatIsPlaying) {
    preloadAndWait(kLayer0);
    audio()->playQOVMusic(kLayer0, true);
    expectState(kLayer0, true, false);

    audio()->pauseQOVMusic(kLayer0);
    expectState(kLayer0, false, true);
    // Rewinding moves the position only. A paused layer must not start to sound because of it.
    audio()->rewindQOVMusic(kLayer0);
    expectState(kLayer0, false, true);
    audio()->resumeQOVMusic(kLayer0);
    expectState(kLayer0, true, false);

    // The second argument chooses whether the layer is unloaded as well. With false it stays
    // loaded and can be played again without another preload; with true, as further down, a new
    // preload would be needed.
    audio()->stopQOVMusic(kLayer0, false);
    expectState(kLayer0, false, false);
    EXPECT_TRUE(music().isLoaded(kLayer0));
    audio()->playQOVMusic(kLayer0, true);
    expectState(kLayer0, true, false);

    audio()->stopQOVMusic(kLayer0, true);
    expectState(kLayer0, false, false);
    EXPECT_FALSE(music().isLoaded(kLayer0));

    qt::LogCapture log;
    audio()->pauseQOVMusic(kLayer0);
    EXPECT_TRUE(log.contains("Music T1_Layer0.ogg is not loaded; pause ignored"));
}

// The old layer keeps sounding while the next one is preloaded. Only then is the old one stopped
// and unloaded and the new one started, with no main-loop pass in between.
TEST_P(HostMusic, TheNextLayerTakesOverTheWayTheGameChangesLayers) {
    preloadAndWait(kLayer0);
    audio()->playQOVMusic(kLayer0, true);
    preloadAndWait(kLayer1);
    expectState(kLayer0, true, false);
    expectState(kLayer1, false, false);

    audio()->stopQOVMusic(kLayer0, true);
    audio()->playQOVMusic(kLayer1, true);
    expectState(kLayer0, false, false);
    expectState(kLayer1, true, false);
}

// A caller waiting for the preload would hang if a missing file gave no report, so the report says
// that the request is finished, not that the layer is loaded.
TEST_P(HostMusic, AMissingFileIsLoggedItsPreloadStillReportsAndNothingPlays) {
    qt::LogCapture log;
    preloadAndWait("T9_Layer0.ogg");
    EXPECT_EQ(log.count("Music T9_Layer0.ogg not found"), 1);
    EXPECT_EQ(log.lines().at(0).tag, "DesktopHost");

    audio()->playQOVMusic("T9_Layer0.ogg", true);
    EXPECT_FALSE(audio()->isQOVMusicPlaying("T9_Layer0.ogg"));
    EXPECT_FALSE(music().isLoaded("T9_Layer0.ogg"));
    audio()->stopQOVMusic("T9_Layer0.ogg", true);  // and the game's clean-up does nothing
}

// Calling end() drops the loaded layer and the pending request but leaves the listener registered,
// which is why the later preload of kShort can still report.
TEST_P(HostMusic, EndFreesEverythingAndAPreloadInProgressNeverReports) {
    preloadAndWait(kLayer0);
    audio()->playQOVMusic(kLayer0, true);
    audio()->preloadQOVMusicAsync(kLayer1);
    audio()->end();
    expectState(kLayer0, false, false);
    EXPECT_FALSE(music().isLoaded(kLayer0));

    // Decodes run in order, so once this one reports, the dropped one is done.
    preloadAndWait(kShort);
    // The exact list matters: a late report for kLayer1 would show up between these two names.
    EXPECT_EQ(m_listener.names, (std::vector<std::string>{kLayer0, kShort}));
    EXPECT_FALSE(music().isLoaded(kLayer1));
}

TEST_P(HostMusic, VolumeIsKeptWithinRangeAndApplied) {
    preloadAndWait(kLayer0);
    audio()->playQOVMusic(kLayer0, true);
    // NaN needs a row of its own because every ordered comparison with it is false, so a plain
    // clamp could let it through. The expected values are all exact in binary, which allows the
    // comparison with EXPECT_EQ.
    const struct {
        float set;
        float expected;
    } cases[] = {{0.5f, 0.5f}, {3.0f, 1.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}, {0.25f, 0.25f}};
    for (const auto& c : cases) {
        audio()->setQOVMusicVolume(c.set);
        EXPECT_EQ(audio()->getQOVMusicVolume(), c.expected) << c.set;
        if (device()) {
            Mix_Chunk* chunk = Mix_GetChunk(music().channelOf(kLayer0));
            ASSERT_NE(chunk, nullptr);
            // A volume of -1 only queries the chunk. The mixer's scale ends at 128, so 0.5 must
            // arrive as 64 and 0.25 as 32.
            EXPECT_EQ(Mix_VolumeChunk(chunk, -1), static_cast<int>(std::lround(c.expected * MIX_MAX_VOLUME)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutDevice, HostMusic, ::testing::Values(Audio::Device, Audio::Silent),
                         [](const auto& row) { return row.param == Audio::Device ? "Device" : "Silent"; });

// Cases that need a device to say anything.
class HostMusicOnDevice : public HostMusic {};

// The layer counts as playing from the moment it is asked for. The full state is checked only
// after the report, since expectState also demands a mixer channel.
TEST_P(HostMusicOnDevice, PlayBeforeThePreloadHasFinishedStartsWhenTheDecodeIsDone) {
    audio()->preloadQOVMusicAsync(kLayer0);
    audio()->playQOVMusic(kLayer0, true);
    EXPECT_TRUE(audio()->isQOVMusicPlaying(kLayer0));
    ASSERT_TRUE(ht::runMainLoopUntil([&] { return reported(kLayer0); }));
    expectState(kLayer0, true, false);
}

// The file has 441 frames, about 10 ms, so without looping it runs out during the wait and its
// channel must be released.
TEST_P(HostMusicOnDevice, AFilePlayedOnceEndsByItself) {
    preloadAndWait(kShort);
    audio()->playQOVMusic(kShort, false);
    EXPECT_TRUE(audio()->isQOVMusicPlaying(kShort));
    EXPECT_TRUE(ht::runMainLoopUntil([&] { return !audio()->isQOVMusicPlaying(kShort); }));
    EXPECT_EQ(music().channelOf(kShort), -1);
}

TEST_P(HostMusicOnDevice, AFileThatCannotBeDecodedIsLoggedAndStillReports) {
    // The file goes into the first search path so that the lookup succeeds and the failure comes
    // from the decoder. It begins with the Ogg page marker but holds no valid page.
    const std::string directory = qe::Resources::inst().searchPaths().front();
    std::FILE* file = std::fopen((directory + "/Broken.ogg").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("OggS but not really", file);
    std::fclose(file);

    qt::LogCapture log;
    preloadAndWait("Broken.ogg");
    // Only the start of the message is compared, because the decoder's own reason follows the
    // colon.
    EXPECT_TRUE(log.containsSubstring("Cannot decode music Broken.ogg: "));
    EXPECT_FALSE(music().isLoaded("Broken.ogg"));
    audio()->playQOVMusic("Broken.ogg", true);
    // Unlike a missing file, this one may count as playing for a while, so the test waits for that
    // to end.
    EXPECT_TRUE(ht::runMainLoopUntil([&] { return !audio()->isQOVMusicPlaying("Broken.ogg"); }));
}

// What the channel of a loop hands to the mixer, frame by frame (left only).
struct Capture {
    // The mixer calls effect() from its audio thread while the test polls size(), so both take
    // this lock.
    std::mutex mutex;
    std::vector<int> frames;
    static void effect(int, void* stream, int length, void* target) {
        auto* self = static_cast<Capture*>(target);
        const auto* samples = static_cast<const Sint16*>(stream);
        std::lock_guard<std::mutex> lock(self->mutex);
        // The length is in bytes, and the loop assumes 16-bit stereo: 4096 bytes are 2048 samples,
        // of which the 1024 left ones are kept.
        for (int i = 0; i + 1 < length / 2; i += 2) self->frames.push_back(samples[i]);
    }
    size_t size() {
        std::lock_guard<std::mutex> lock(mutex);
        return frames.size();
    }
};

TEST_P(HostMusicOnDevice, ALoopRepeatsSampleForSampleWithoutAGap) {
    preloadAndWait(kLayer0);
    audio()->playQOVMusic(kLayer0, true);
    const int channel = music().channelOf(kLayer0);
    ASSERT_GE(channel, 0);
    Capture capture;
    ASSERT_NE(Mix_RegisterEffect(channel, &Capture::effect, nullptr, &capture), 0);
    // Four loop lengths are enough wherever the capture begins. Skipping the fade takes about 220
    // frames, finding the next loop start at most another 4410, and the comparison 8820, together
    // less than the 17640 collected.
    const bool enough = ht::runMainLoopUntil([&] { return capture.size() >= 4u * kLayerFrames; });
    // This comes before the assertion because a failed one would leave the function and destroy
    // the capture while the mixer still wrote to it. It also makes reading frames below without
    // the lock sound.
    Mix_UnregisterAllEffects(channel);  // no more calls once this returns
    ASSERT_TRUE(enough);

    // From the first loop start seen past the layer's fade-in (its first
    // 5 ms are brought up from silence), every frame follows the ramp
    // 1..N, 1..N.
    const std::vector<int>& frames = capture.frames;
    const long fadeIn = std::lround(44100 * qhost::kFadeInSeconds);
    // The search must begin after the fade because a faded sample can also come out as 1: frame 15
    // holds 16, and 16 * 15 / 220 is about 1.09.
    const auto start =
        std::find(frames.begin() + std::min<long>(fadeIn, static_cast<long>(frames.size())), frames.end(), 1);
    ASSERT_NE(start, frames.end());
    ASSERT_GE(std::distance(start, frames.end()), 2L * kLayerFrames);
    // Frame 4409 must be 4410 and frame 4410 must be 1 again, so a repeated, missing or silent
    // frame at the seam fails here.
    for (long k = 0; k < 2L * kLayerFrames; ++k)
        ASSERT_EQ(start[k], k % kLayerFrames + 1) << "at frame " << k << " after a loop start";
}

TEST_P(HostMusicOnDevice, UnheardHeadlessLayersAreNotDecodedYetReportOnTheSameFrame) {
    // Both switches are static and would carry over into later tests, so a destructor restores
    // them however this test ends.
    struct Reset {
        ~Reset() {
            qhost::HostMusicPlayer::setSkipUnheard(false);
            qhost::MusicDecoder::setSynchronous(false);
        }
    } reset;
    qhost::MusicDecoder::setSynchronous(true);  // as headless runs decode
    // Counts the main-thread passes until the report. Zero would mean it came from inside the
    // preload call; the limit of 10 ends the loop if no report comes.
    const auto framesUntilReported = [&](const char* name) {
        audio()->preloadQOVMusicAsync(name);
        int frames = 0;
        while (!reported(name) && frames < 10) {
            qe::runMainThreadTasks();
            ++frames;
        }
        return frames;
    };
    const int decoded = framesUntilReported(kLayer0);
    EXPECT_EQ(decoded, 1);
    audio()->playQOVMusic(kLayer0, true);
    EXPECT_GE(music().channelOf(kLayer0), 0) << "decoded and mixed";

    qhost::HostMusicPlayer::setSkipUnheard(true);  // the dummy driver: nobody hears it
    // A second layer is used because the first has already reported, which would end the count at
    // zero.
    EXPECT_EQ(framesUntilReported(kLayer1), decoded);
    EXPECT_TRUE(music().isLoaded(kLayer1));
    audio()->playQOVMusic(kLayer1, true);
    EXPECT_TRUE(audio()->isQOVMusicPlaying(kLayer1));
    // The layer is loaded and playing yet has no channel, a combination expectState would reject.
    EXPECT_EQ(music().channelOf(kLayer1), -1) << "nothing decoded, nothing mixed";
}

INSTANTIATE_TEST_SUITE_P(Device, HostMusicOnDevice, ::testing::Values(Audio::Device),
                         [](const auto&) { return "Device"; });

// A layer comes in over its first few milliseconds, however the mixer cuts
// its buffers, and is left as it is after that.
TEST(LayerFadeIn, RampsTheStartAcrossBuffersThenLeavesTheSoundAlone) {
    constexpr int kChannels = 2;
    constexpr int kLength = 220;  // 5 ms at 44.1 kHz
    // The cuts cover one frame at a time, a size that does not divide the ramp (the sixth buffer
    // of 37 spans its end), the exact ramp, and one buffer that runs past it. The position has to
    // carry over in fade from call to call.
    for (const int cut : {1, 37, 220, 512}) {
        SCOPED_TRACE(cut);
        qhost::FadeIn fade{0, kLength};
        // With every input sample at 1, the output is the gain itself and can be checked directly.
        std::vector<float> all(600 * kChannels, 1.0f);
        for (int at = 0; at < 600; at += cut)
            qhost::applyFadeIn(fade, all.data() + at * kChannels, std::min(cut, 600 - at), kChannels);
        EXPECT_FLOAT_EQ(all[0], 0.0f) << "from silence";
        for (int f = 1; f < 600; ++f) {
            EXPECT_GE(all[f * kChannels], all[(f - 1) * kChannels]) << "frame " << f;
            EXPECT_EQ(all[f * kChannels], all[f * kChannels + 1]) << "both sides alike, frame " << f;
            // No step between two frames bigger than the ramp's own.
            EXPECT_LE(all[f * kChannels] - all[(f - 1) * kChannels], 1.0f / kLength + 1e-6f) << "frame " << f;
        }
        EXPECT_FLOAT_EQ(all[kLength * kChannels], 1.0f) << "whole once the ramp is over";
        EXPECT_FLOAT_EQ(all[599 * kChannels], 1.0f);
    }
    std::int16_t loud[4] = {30000, -30000, 30000, -30000};
    // The same ramp on 16-bit samples, stopped halfway: two of four frames get the gains 0/4 and
    // 1/4, so 30000 becomes 0 and then 7500, with the sign kept on the other side.
    qhost::FadeIn half{0, 4};
    qhost::applyFadeIn(half, loud, 2, 2);
    EXPECT_EQ(loud[0], 0);
    EXPECT_EQ(loud[2], 7500);
    EXPECT_EQ(loud[3], -7500);
}

}  // namespace
