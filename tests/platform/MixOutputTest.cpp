/*
 * Records the game's mix to a file through SDL's disk driver and examines the samples. Twelve loud
 * sounds start together, then the output is advanced frame by frame with a delay between frames.
 * The counters show whether sound kept to game time, and the file shows whether the peak was held
 * down without muting the mix. Settings are restored before the first assertion, since a failed
 * one leaves the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/AudioPlayer.h"
#include "engine/Resources.h"
#include "platform/MixOutput.h"
#include "support/SineWav.h"
#include "support/TestSupport.h"

TEST(MixOutput, ARecordedPileUpOfLoudSoundsStaysUnderMinusOneDbfsAndKeepsTheGamesPace) {
    const std::string dir = qt::makeTempDirectory("mix");
    const std::string recording = dir + "/mix.raw";
    const std::vector<std::string> saved = qe::Resources::inst().searchPaths();
    qe::Resources::inst().setSearchPaths({dir});
    const char* names[] = {"a.wav", "b.wav", "c.wav", "d.wav"};
    for (int i = 0; i < 4; ++i)
        qt::writeSineWav(dir + "/" + names[i], 44100, 1000, 110.0 * (i + 1), 30000);  // near full scale
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    // With only a millisecond between buffers the driver would run far ahead of real time, so the
    // pace has to come from advance().
    setenv("SDL_DISKAUDIODELAY", "1", 1);

    qe::AudioPlayer* audio = qe::AudioPlayer::inst();
    const bool opened = audio->open();
    qe::MixOutput& output = qe::MixOutput::inst();
    const bool paced = output.paced();
    unsigned long long mixed = 0, recorded = 0;
    if (opened) {
        audio->setEffectsVolume(1.0f);
        for (const char* name : names)
            for (int copy = 0; copy < 3; ++copy) audio->playEffect(name);  // twelve near full scale
        // Thirty steps of 1/60 s make 0.5 s, which at 44100 Hz is 22050 frames.
        for (int frame = 0; frame < 30; ++frame) {  // half a second of play, each frame slow to come back
            output.advance(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        // Both counters are read while the device is still open.
        mixed = output.mixedFrames();
        recorded = output.recordedFrames();
    }
    // Closed before the recording is read back, so the driver has finished with the file.
    audio->close();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    qe::Resources::inst().setSearchPaths(saved);
    ASSERT_TRUE(opened) << "SDL's disk driver should open";
    EXPECT_TRUE(paced);
    // Every frame's sound recorded before the next frame, and the mixer never far ahead of
    // the game (the buffers in flight), however long the main thread takes to come back.
    EXPECT_EQ(recorded, 22050u);
    EXPECT_LE(mixed, 22050u + 4 * 1024u);

    std::ifstream in(recording, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A frame is two channels of four-byte floats, 8 bytes, so at least 176400 bytes are expected.
    ASSERT_GE(bytes.size(), 22050u * 8u) << "the recording holds the half second, in float";
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy(bytes.begin(), bytes.begin() + static_cast<long>(samples.size() * sizeof(float)),
              reinterpret_cast<char*>(samples.data()));
    float peak = 0.0f;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    // -1 dBFS is about 0.891 of full scale, so the peak must lie between about 0.713 and 0.891.
    const float ceiling = std::pow(10.0f, -1.0f / 20.0f);
    EXPECT_LE(peak, ceiling) << "the mix went over -1 dBFS";
    EXPECT_GT(peak, 0.8f * ceiling) << "the sounds should be heard, limited, not silenced";
}
