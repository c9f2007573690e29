// The runner drives whatever platform it is given: the platform's frame
// time, a present per frame, pacing between frames but not after the last,
// and the platform's own loop.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/Runner.h"
#include "platform/RunnerPlatform.h"

namespace {

struct Calls {
    int opens = 0;
    int presents = 0;
    std::vector<double> paces;
    int loops = 0;
};

// An off-screen surface whose frames step by a time of its own.
class RecordingPlatform : public qe::RunnerPlatform {
public:
    RecordingPlatform(Calls& calls, float frameTime) : m_calls(calls), m_fFrameTime(frameTime) {}
    ~RecordingPlatform() override {
        if (m_pRenderer) SDL_DestroyRenderer(m_pRenderer);
        if (m_pSurface) SDL_FreeSurface(m_pSurface);
    }
    SDL_Renderer* open() override {
        ++m_calls.opens;
        m_pSurface = SDL_CreateRGBSurfaceWithFormat(0, 480, 320, 32, SDL_PIXELFORMAT_ARGB8888);
        m_pRenderer = SDL_CreateSoftwareRenderer(m_pSurface);
        return m_pRenderer;
    }
    int loop(const qe::RunnerLoop& loop) override {
        ++m_calls.loops;
        return RunnerPlatform::loop(loop);
    }
    float frameTime() override { return m_fFrameTime; }
    void present() override { ++m_calls.presents; }
    void pace(double frameInterval) override { m_calls.paces.push_back(frameInterval); }
    qe::WindowPlacement placement() const override { return {}; }

private:
    Calls& m_calls;
    float m_fFrameTime;
    SDL_Surface* m_pSurface = nullptr;
    SDL_Renderer* m_pRenderer = nullptr;
};

int runFrames(qe::RunnerOptions options, Calls& calls, float frameTime, std::vector<float>& dts,
              std::function<float()> headlessDt = {}) {
    qe::Runner runner(options, std::make_unique<RecordingPlatform>(calls, frameTime));
    if (!runner.open()) return -1;
    runner.headlessDt = std::move(headlessDt);
    runner.beforeFrame = [&](float dt) { dts.push_back(dt); };
    const int code = runner.run([] {
        qe::Director::inst()->runWithScene(qe::Scene::create());
        return true;
    });
    qe::Director::inst()->reset();
    return code;
}

TEST(RunnerPlatform, FramesStepByThePlatformsTimeAndArePresentedAndPacedUntilTheLast) {
    qe::RunnerOptions options;
    options.frames = 4;
    Calls calls;
    std::vector<float> dts;
    ASSERT_EQ(runFrames(options, calls, 0.025f, dts), 0);
    EXPECT_EQ(calls.opens, 1);
    EXPECT_EQ(calls.loops, 1);
    EXPECT_EQ(dts, (std::vector<float>{0.025f, 0.025f, 0.025f, 0.025f}));
    EXPECT_EQ(calls.presents, 4);
    // Nothing follows the last frame: three waits, each for a whole frame.
    ASSERT_EQ(calls.paces.size(), 3u);
    for (double interval : calls.paces) EXPECT_DOUBLE_EQ(interval, qe::Director::inst()->animationInterval());
}

TEST(RunnerPlatform, AHeadlessRunTakesItsStepsFromTheRunNotThePlatform) {
    qe::RunnerOptions options;
    options.headless = true;
    options.frames = 3;
    Calls calls;
    std::vector<float> dts;
    float next = 0.01f;
    ASSERT_EQ(runFrames(options, calls, 0.5f, dts, [&] { return next += 0.01f; }), 0);
    ASSERT_EQ(dts.size(), 3u);
    EXPECT_FLOAT_EQ(dts[0], 0.02f);
    EXPECT_FLOAT_EQ(dts[2], 0.04f);
}

// The page's platform keeps the clock's time; a headless run on it (the
// browser's seeded games) still steps by the fixed step, or it would play
// another game every time.
TEST(RunnerPlatform, AHeadlessRunWithNoStepsOfItsOwnGoesByTheFixedStepOnAnyPlatform) {
    qe::RunnerOptions options;
    options.headless = true;
    options.frames = 3;
    options.fixedDt = 0.0125f;
    Calls calls;
    std::vector<float> dts;
    ASSERT_EQ(runFrames(options, calls, 0.5f, dts), 0);
    EXPECT_EQ(dts, (std::vector<float>{0.0125f, 0.0125f, 0.0125f}));
}

// A window asked for the fixed step (--fixed-dt) goes by it, and is still
// presented and paced as any window: a still picture the same on every run
// and build, whatever the clock did.
TEST(RunnerPlatform, AWindowAskedForTheFixedStepGoesByItNotByTheClock) {
    qe::RunnerOptions options;
    options.frames = 3;
    options.fixedDt = 0.0125f;
    options.windowFixedStep = true;
    Calls calls;
    std::vector<float> dts;
    ASSERT_EQ(runFrames(options, calls, 0.5f, dts), 0);
    EXPECT_EQ(dts, (std::vector<float>{0.0125f, 0.0125f, 0.0125f}));
    EXPECT_EQ(calls.presents, 3);
    EXPECT_EQ(calls.paces.size(), 2u);
}

}  // namespace
