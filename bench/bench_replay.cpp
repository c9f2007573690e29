// What recording costs a frame: the recorder as the engine's input tap,
// hearing a frame's step and a dragging finger's touch set every frame (the
// bot's pattern, and the most a player's finger gives), with the time per
// frame, the allocations per frame (only the buffer's own growth) and the
// bytes per frame the replay grows by. And how fast a replay reads back.

#include <benchmark/benchmark.h>

#include <cmath>

#include "AllocationCounter.h"
#include "engine/InputTap.h"
#include "engine/Maths.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayRecorder.h"

using namespace qov;

namespace {

void BM_RecordFrame(benchmark::State& state) {
    replay::ReplayRecorder& recorder = replay::ReplayRecorder::inst();
    recorder.install();
    recorder.setRoundFrameTimes(true);
    recorder.gameStarting(1, 1, 0.0f);  // outside a frame: recording at once
    qe::Touch finger{1, {240.0f, 30.0f}, {240.0f, 30.0f}, {240.0f, 30.0f}};
    qe::TouchSet set;
    set.add(&finger);
    long long frame = 0;
    const long long before = bench::allocations();
    for (auto _ : state) {
        finger.location.x = 240.0f + 200.0f * qe::maths::sin(static_cast<float>(frame++) * 0.02f);
        recorder.touches(qe::TouchPhase::Moved, set);
        float dt = 0.0166f + 0.0002f * static_cast<float>(frame % 7);
        recorder.frameStarting(dt);
        recorder.frameEnded();
        benchmark::DoNotOptimize(dt);
    }
    const long long allocations = bench::allocations() - before;
    replay::Trailer end;
    recorder.gameEnded(end);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frame);
    state.counters["bytes_per_frame"] = static_cast<double>(recorder.lastReplay().size()) / static_cast<double>(frame);
    recorder.uninstall();
}
BENCHMARK(BM_RecordFrame)->Iterations(35 * 60 * 60);

void BM_ReadReplay(benchmark::State& state) {
    replay::ReplayWriter writer;
    writer.begin({});
    writer.setupDone();
    qe::Touch finger{1, {240.0f, 30.0f}, {}, {}};
    qe::TouchSet set;
    set.add(&finger);
    const int frames = 35 * 60 * 60;
    for (int i = 0; i < frames; ++i) {
        finger.location.x = 240.0f + 200.0f * qe::maths::sin(static_cast<float>(i) * 0.02f);
        writer.touches(qe::TouchPhase::Moved, set);
        writer.frame(1.0f / 60.0f);
    }
    const std::string bytes = writer.finish({});
    for (auto _ : state) {
        replay::Replay replay;
        std::string error;
        benchmark::DoNotOptimize(replay::readReplay(bytes, replay, error));
    }
    state.counters["file_kb_35min"] = static_cast<double>(bytes.size()) / 1024.0;
}
BENCHMARK(BM_ReadReplay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
