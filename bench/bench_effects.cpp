// The sound of one hit: the track's tag effect played through the engine's
// player by its name and by its id, silent (no device: the look-up alone)
// and on SDL's dummy device (the mixer's start of the copy too). Reports
// the time, the heap allocations per play and the share of plays heard
// (a copy started; 0 when silent).

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "AllocationCounter.h"
#include "engine/AudioPlayer.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace {

// The effects a game names, so the look-up by name searches a table of
// the size it has in play.
const char* const kGameEffects[] = {
    "Explosion.ogg",          "Zapper_voc.ogg",        "Mox-Zapper_voc.ogg",       "Phaser_voc.ogg",
    "Master-Blaster_voc.ogg", "Ghost_Blaster_voc.ogg", "QOV_blaster_BLAST_v3.ogg", "Bug-Blaster_voc.ogg",
    "QOV_MENU_BACK.ogg",      "QOV_MENU_OPTIONS.ogg",  "QOV_MENU_CREDITS.ogg",     "QOV_MENU_ENDLESSMODE.ogg",
    "QOV_MENU_TUTORIAL.ogg",
};

qe::AudioPlayer* preparedPlayer(bool device) {
    qe::setLogLevel(qe::LogPriority::Error);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    qe::AudioPlayer* audio = qe::AudioPlayer::inst();
    audio->close();
    if (device) audio->open();
    for (const char* name : kGameEffects) audio->preloadEffect(name);
    for (int track = 1; track <= 11; ++track) {
        audio->preloadEffect("T" + std::to_string(track) + "_Tag.ogg");
        audio->preloadEffect("T" + std::to_string(track) + "_Explosion.ogg");
    }
    return audio;
}

template <typename Play>
void playEveryIteration(benchmark::State& state, Play play) {
    const long long before = bench::allocations();
    unsigned long long heard = 0;
    for (auto _ : state) heard += play() != 0;
    state.counters["heard"] = benchmark::Counter(static_cast<double>(heard) / static_cast<double>(state.iterations()));
    state.counters["allocs/play"] = benchmark::Counter(static_cast<double>(bench::allocations() - before) /
                                                       static_cast<double>(state.iterations()));
    qe::AudioPlayer::inst()->close();
}

void BM_TagByName(benchmark::State& state) {
    qe::AudioPlayer* audio = preparedPlayer(state.range(0) != 0);
    const std::string name = "T3_Tag.ogg";
    playEveryIteration(state, [&] { return audio->playEffect(name); });
}

void BM_TagById(benchmark::State& state) {
    qe::AudioPlayer* audio = preparedPlayer(state.range(0) != 0);
    const qe::SoundId id = audio->effectId("T3_Tag.ogg");
    playEveryIteration(state, [&] { return audio->playEffect(id); });
}

}  // namespace

BENCHMARK(BM_TagByName)->ArgName("device")->Arg(0)->Arg(1);
BENCHMARK(BM_TagById)->ArgName("device")->Arg(0)->Arg(1);

int main(int argc, char** argv) {
    qe::Resources::inst().useDefaultSearchPaths(argc > 0 ? argv[0] : "");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
