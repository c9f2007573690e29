// The shipped sounds, decoded the way the game plays them (SDL_mixer at
// 44.1 kHz stereo, 16 bits).

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Resources.h"

namespace {

constexpr int kRate = 44100;
constexpr double kTempos[11] = {148, 145, 142, 160, 155, 160, 145, 160, 85, 85, 85};

class AudioAssets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        s_bOpen = Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) == 0;
        qe::Resources::inst().useDefaultSearchPaths("");
    }
    static void TearDownTestSuite() {
        if (s_bOpen) Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    void SetUp() override {
        if (!s_bOpen) GTEST_SKIP() << "no audio device, not even the dummy one";
    }

    // Interleaved stereo samples, -1 .. 1; empty when the file is missing
    // or does not decode.
    static std::vector<float> decode(const std::string& name) {
        std::vector<float> samples;
        const std::string path = qe::Resources::inst().fullPath(name);
        if (path.empty()) return samples;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) return samples;
        const auto* pcm = reinterpret_cast<const Sint16*>(chunk->abuf);
        samples.resize(chunk->alen / sizeof(Sint16));
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = pcm[i] / 32768.0f;
        Mix_FreeChunk(chunk);
        return samples;
    }

    static double rms(const std::vector<float>& s) {
        double sum = 0;
        for (float v : s) sum += static_cast<double>(v) * v;
        return s.empty() ? 0.0 : std::sqrt(sum / s.size());
    }

    static bool s_bOpen;
};

bool AudioAssets::s_bOpen = false;

std::string layerName(int track, int layer) {
    char name[32];
    std::snprintf(name, sizeof name, "T%d_Layer%d.ogg", track, layer);
    return name;
}

}  // namespace

TEST_F(AudioAssets, EveryEffectVoiceAndMenuPieceDecodes) {
    std::vector<std::string> names = {"Explosion.ogg",          "QOV_blaster_BLAST_v3.ogg", "QOV_MENU_SLIDE.ogg",
                                      "QOV_MENU_BACK.ogg",      "QOV_MENU_OPTIONS.ogg",     "QOV_MENU_CREDITS.ogg",
                                      "QOV_MENU_TUTORIAL.ogg",  "QOV_MENU_ENDLESSMODE.ogg", "main_menu_v1.ogg",
                                      "Zapper_voc.ogg",         "Mox-Zapper_voc.ogg",       "Phaser_voc.ogg",
                                      "Master-Blaster_voc.ogg", "Ghost_Blaster_voc.ogg",    "Bug-Blaster_voc.ogg"};
    for (int t = 1; t <= 11; ++t) {
        names.push_back("T" + std::to_string(t) + "_Tag.ogg");
        names.push_back("T" + std::to_string(t) + "_Explosion.ogg");
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::vector<float> samples = decode(name);
        ASSERT_FALSE(samples.empty());
        float peak = 0;
        for (float v : samples) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.05f);   // audible
        EXPECT_LT(peak, 0.999f);  // not clipped
    }
}

TEST_F(AudioAssets, LayersAreExactLoopsThatJoinAndGrow) {
    for (int track = 1; track <= 11; ++track) {
        const double expected = 32.0 * 60.0 / kTempos[track - 1] * kRate;
        double previous = 0.0;
        for (int layer = 0; layer <= 6; ++layer) {
            SCOPED_TRACE(layerName(track, layer));
            const std::vector<float> s = decode(layerName(track, layer));
            ASSERT_FALSE(s.empty());
            const double frames = static_cast<double>(s.size() / 2);
            EXPECT_LE(std::fabs(frames - expected), 1.0);
            // The loop's end runs into its start: per channel, the step from
            // the last sample to the first is at most twice the largest step
            // of the last 64 frames plus 2 % of full scale (-34 dBFS), far
            // below an audible click on music at these levels.
            for (int ch = 0; ch < 2; ++ch) {
                float largest = 0;
                for (size_t f = s.size() / 2 - 64; f + 1 < s.size() / 2; ++f)
                    largest = std::max(largest, std::fabs(s[(f + 1) * 2 + ch] - s[f * 2 + ch]));
                const float join = std::fabs(s[ch] - s[s.size() - 2 + ch]);
                EXPECT_LE(join, 2.0f * largest + 0.02f) << "channel " << ch;
            }
            const double loudness = rms(s);
            EXPECT_GE(loudness, previous * 0.999);  // each layer adds to the one below
            previous = loudness;
        }
    }
}
