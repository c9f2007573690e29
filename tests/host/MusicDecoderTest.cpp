// A decoded chunk on its way to the main thread is freed when the task that
// carries it never runs (a run that stops on the frame it was posted).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "HostTestSupport.h"
#include "engine/MainThread.h"
#include "engine/Resources.h"
#include "host/MusicDecoder.h"

namespace {

TEST(MusicDecoder, ADecodeWhoseReportNeverRunsFreesItsChunk) {
    ASSERT_TRUE(ht::openAudioDevice()) << SDL_GetError();
    const std::string dir = ht::makeAssetDirectory({{"T1_Layer0.ogg", ht::kRate}});
    const std::string path = qe::Resources::inst().fullPath("T1_Layer0.ogg");
    ASSERT_FALSE(path.empty());
    for (const bool synchronous : {true, false}) {
        SCOPED_TRACE(synchronous ? "synchronous" : "on the worker");
        qhost::MusicDecoder::setSynchronous(synchronous);
        auto decodeAndDrop = [&] {
            qhost::MusicDecoder decoder;
            bool ran = false;
            decoder.decode(path, [&](Mix_Chunk* chunk, const std::string&) {
                ran = true;
                if (chunk) Mix_FreeChunk(chunk);
            });
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (qe::pendingMainThreadTasks() == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_EQ(qe::pendingMainThreadTasks(), 1);
            qe::discardMainThreadTasks();
            EXPECT_FALSE(ran);
        };
        decodeAndDrop();  // the mixer's one-time set-up
        const int before = SDL_GetNumAllocations();
        decodeAndDrop();
        decodeAndDrop();
        EXPECT_EQ(SDL_GetNumAllocations(), before);
    }
    qhost::MusicDecoder::setSynchronous(false);
    ht::closeAudioDevice();
}

}  // namespace
