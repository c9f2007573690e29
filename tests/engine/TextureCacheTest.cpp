#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <new>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/MainThread.h"
#include "engine/TextureCache.h"
#include "engine/sdl/NativeSdl.h"
#include "support/HeadlessStage.h"
#include "support/TestSupport.h"

TEST(TextureCache, AsynchronousLoadsCallBackOnTheMainThreadOnceEach) {
    qt::HeadlessStage stage;
    const std::string dir = qt::makeTempDirectory("async");
    ASSERT_TRUE(qt::writeSolidPng(dir + "/a.png", 64, 32, {255, 0, 0, 255}));
    ASSERT_TRUE(qt::writeSolidPng(dir + "/b.png", 16, 16, {0, 255, 0, 255}));

    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> calls;
    qe::RefPtr<qe::Layer> target = qe::Layer::create();
    qe::AutoreleasePool::inst().drain();  // only our reference is left
    // The baseline is read after the pool has drained, so a later difference can only come from
    // the pending loads.
    const unsigned int refsBefore = target->refCount();
    qt::LogCapture log;
    for (const char* name : {"a.png", "b.png", "missing.png"}) {
        // The missing picture is asked for by its bare name, the other two by the full path they
        // were written to.
        const std::string file = std::string(name) == "missing.png" ? std::string(name) : dir + "/" + name;
        // The name is captured by value because the loop variable has moved on by the time the
        // callback runs. The rest is captured by reference, so the test must outlive the callbacks
        // and waits for the three of them below.
        qe::TextureCache::inst()->addImageAsync(file, target.get(), [&, name](qe::Texture2D* texture) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            calls.push_back(std::string(name) + (texture ? " loaded" : " failed"));
            if (texture && std::string(name) == "a.png") {
                // 64 x 32 pixels come out as 32 x 16 points.
                EXPECT_EQ(texture->contentSize(), qe::Size(32, 16));  // art is at 2x
            }
        });
    }
    EXPECT_TRUE(calls.empty());                 // nothing is called back from inside the request
    EXPECT_GT(target->refCount(), refsBefore);  // held until called back
    ASSERT_TRUE(stage.framesUntil([&] { return calls.size() == 3; }, 600));
    // The wait stops at the third call, so a few more frames are needed for a duplicate callback
    // to show up.
    stage.frames(5);
    // Answers come in the order of the requests, and a failed load takes its turn like the others.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.png loaded", "b.png loaded", "missing.png failed"}));
    EXPECT_EQ(target->refCount(), refsBefore);
    EXPECT_EQ(qe::TextureCache::inst()->pendingAsyncLoads(), 0);
    EXPECT_TRUE(log.containsSubstring("missing.png"));

    // A cached texture comes back at once.
    bool immediate = false;
    // No frame is stepped before the check, so the callback has to run inside the request itself.
    // The target may be null.
    qe::TextureCache::inst()->addImageAsync(dir + "/a.png", nullptr,
                                            [&](qe::Texture2D* t) { immediate = t != nullptr; });
    EXPECT_TRUE(immediate);
}

TEST(TextureCache, LoadsCancelledAtShutdownLetGoOfTheirTargetsAndNeverCallBack) {
    qt::HeadlessStage stage;
    const std::string dir = qt::makeTempDirectory("cancel");
    ASSERT_TRUE(qt::writeSolidPng(dir + "/c.png", 256, 256, {0, 0, 255, 255}));
    qe::RefPtr<qe::Layer> target = qe::Layer::create();
    qe::AutoreleasePool::inst().drain();
    const unsigned int refsBefore = target->refCount();
    int calls = 0;
    // Four requests for one file share a target, so the cancel has to drop the references of loads
    // in different stages.
    for (int i = 0; i < 4; ++i)
        qe::TextureCache::inst()->addImageAsync(dir + "/c.png", target.get(), [&](qe::Texture2D*) { ++calls; });
    // Let some decodes finish and wait on the main thread, others not start.
    for (int i = 0; i < 50 && qe::pendingMainThreadTasks() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Cancelling comes before the discard, so a decode that is just finishing cannot post a task
    // to a queue that was already emptied.
    qe::TextureCache::inst()->cancelAsyncLoads();
    qe::discardMainThreadTasks();
    // The references must be gone before another frame runs, because at shutdown there may be no
    // further frame to release them.
    EXPECT_EQ(target->refCount(), refsBefore);
    EXPECT_EQ(qe::TextureCache::inst()->pendingAsyncLoads(), 0);
    // A task that survived the discard would run in these frames and raise the count.
    stage.frames(3);
    EXPECT_EQ(calls, 0);

    // The cache still works afterwards.
    qe::TextureCache::inst()->addImageAsync(dir + "/c.png", nullptr, [&](qe::Texture2D* t) { calls += t ? 1 : 100; });
    ASSERT_TRUE(stage.framesUntil([&] { return calls != 0; }, 600));
    // A failed load would have made this 100.
    EXPECT_EQ(calls, 1);
}

TEST(TextureCache, TheWorkerThreadLeavesNoSdlDataBehindWhenADecodeFails) {
    qt::HeadlessStage stage;
    const std::string dir = qt::makeTempDirectory("worker-tls");
    ASSERT_TRUE(qt::writeSolidPng(dir + "/whole.png", 64, 64, {0, 0, 255, 255}));
    std::ifstream in(dir + "/whole.png", std::ios::binary);
    // The whole file is read as bytes so that a damaged copy can be cut from it.
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    qt::LogCapture log;
    // A decode that fails part-way sets SDL's error text on the worker
    // thread, which SDL keeps per thread; ending the worker must free it.
    auto failOnAWorker = [&](const std::string& name) {
        // Half of the bytes keep the valid start of the picture, so decoding begins and then runs
        // out of data. The temporary stream closes at the end of this statement, which puts the
        // file on disk before it is asked for.
        std::ofstream(dir + "/" + name, std::ios::binary) << whole.substr(0, whole.size() / 2);
        bool answered = false;
        qe::TextureCache::inst()->addImageAsync(dir + "/" + name, nullptr, [&](qe::Texture2D* t) {
            EXPECT_EQ(t, nullptr);
            answered = true;
        });
        // A failed assertion here leaves only the lambda, not the test around it.
        ASSERT_TRUE(stage.framesUntil([&] { return answered; }, 600));
        qe::TextureCache::inst()->cancelAsyncLoads();  // the worker ends here
    };
    failOnAWorker("first.png");  // SDL's one-time set-up
    // SDL counts the allocations not yet freed, so equal numbers before and after mean that
    // nothing was left over.
    const int before = SDL_GetNumAllocations();
    failOnAWorker("second.png");
    failOnAWorker("third.png");
    // Two more workers have started, failed and ended since the first reading. One error buffer
    // left by each would put the count at least two higher.
    EXPECT_EQ(SDL_GetNumAllocations(), before);
}

TEST(TextureCache, RunningOutOfMemoryOnTheWorkerFailsThatPictureAndTheNextStillLoads) {
    qt::HeadlessStage stage;
    const std::string dir = qt::makeTempDirectory("worker-oom");
    ASSERT_TRUE(qt::writeSolidPng(dir + "/big.png", 64, 64, {0, 0, 255, 255}));
    ASSERT_TRUE(qt::writeSolidPng(dir + "/next.png", 16, 16, {0, 255, 0, 255}));
    // As a decode under a tight address-space limit would.
    qe::TextureCache::setDecodeHook([&](const std::string& name) {
        if (name == dir + "/big.png") throw std::bad_alloc();
    });
    qt::LogCapture log;
    std::vector<std::string> calls;
    for (const char* name : {"big.png", "next.png"})
        qe::TextureCache::inst()->addImageAsync(dir + "/" + name, nullptr, [&, name](qe::Texture2D* texture) {
            calls.push_back(std::string(name) + (texture ? " loaded" : " failed"));
        });
    const bool answered = stage.framesUntil([&] { return calls.size() == 2; }, 600);
    qe::TextureCache::setDecodeHook(nullptr);
    ASSERT_TRUE(answered);
    EXPECT_EQ(calls, (std::vector<std::string>{"big.png failed", "next.png loaded"}));
    EXPECT_TRUE(log.containsSubstring("big.png: out of memory")) << "the failure is logged with its cause";
    EXPECT_EQ(qe::TextureCache::inst()->pendingAsyncLoads(), 0);
    qe::TextureCache::inst()->cancelAsyncLoads();  // the worker ends here, as the other tests leave it
}

// Where there are no threads the pictures decode on the main thread, one a
// frame, so a screen's worth of art does not stall a single frame.
TEST(TextureCache, InFrameDecodingSpreadsThePicturesOverFrames) {
    qt::HeadlessStage stage;
    // The mode is static and holds for the whole cache, so it has to be switched off again at the
    // end of the test.
    qe::TextureCache::setInFrameDecoding(true);
    const std::string dir = qt::makeTempDirectory("in-frame");
    for (const char* name : {"a.png", "b.png", "c.png"})
        ASSERT_TRUE(qt::writeSolidPng(dir + "/" + name, 32, 32, {9, 9, 9, 255}));
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::pair<std::string, int>> calls;  // name, frame
    // The callbacks read this counter by reference while a frame runs, so two pictures finished in
    // one frame would be noted with the same number.
    int frame = 0;
    for (const char* name : {"a.png", "b.png", "c.png"})
        qe::TextureCache::inst()->addImageAsync(dir + "/" + name, nullptr, [&, name](qe::Texture2D* texture) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            calls.emplace_back(std::string(name) + (texture ? "" : " failed"), frame);
        });
    EXPECT_TRUE(calls.empty());
    // The counter goes up after the frame has run, so callbacks in the first frame note 0. The
    // limit of 20 ends the loop if a picture is not answered.
    for (; frame < 20 && calls.size() < 3; ++frame) stage.frames(1);
    // This has to stop the test on a wrong count, since the lines below index three entries.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].first, "a.png");
    EXPECT_EQ(calls[1].first, "b.png");
    EXPECT_EQ(calls[2].first, "c.png");
    // Strictly smaller means a later frame, not merely a later call within the same one.
    EXPECT_LT(calls[0].second, calls[1].second);
    EXPECT_LT(calls[1].second, calls[2].second);

    // Cancelled with decodes still queued, the cache goes on decoding later requests.
    for (const char* name : {"d.png", "e.png"})
        ASSERT_TRUE(qt::writeSolidPng(dir + "/" + name, 32, 32, {9, 9, 9, 255}));
    // The sum tells the outcomes apart: 1 for e.png loaded, 10 for e.png failed, and 100 more if
    // the cancelled d.png still calls back.
    int later = 0;
    qe::TextureCache::inst()->addImageAsync(dir + "/d.png", nullptr, [&](qe::Texture2D*) { later += 100; });
    qe::TextureCache::inst()->cancelAsyncLoads();
    qe::discardMainThreadTasks();
    qe::TextureCache::inst()->addImageAsync(dir + "/e.png", nullptr, [&](qe::Texture2D* t) { later += t ? 1 : 10; });
    ASSERT_TRUE(stage.framesUntil([&] { return later != 0; }, 20));
    // The extra frames give the cancelled request time to show itself.
    stage.frames(3);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(qe::TextureCache::inst()->pendingAsyncLoads(), 0);
    qe::TextureCache::setInFrameDecoding(false);
}

// The first screen's pictures are decoded while the window is being made,
// before there is a renderer; asking for them afterwards only uploads.
TEST(TextureCache, PicturesDecodedAheadServeLaterRequestsAndTheirFailuresAreSaidOnce) {
    const std::string dir = qt::makeTempDirectory("ahead");
    const std::string good = dir + "/good.png", icon = dir + "/icon.png", damaged = dir + "/damaged.png";
    ASSERT_TRUE(qt::writeSolidPng(good, 64, 32, {255, 0, 0, 255}));
    ASSERT_TRUE(qt::writeSolidPng(icon, 8, 4, {0, 255, 0, 255}));
    std::ofstream(damaged) << "not a picture at all";
    qe::TextureCache* cache = qe::TextureCache::inst();
    cache->decodeAhead({good, icon, damaged, dir + "/missing.png"});

    // The picture itself, with no renderer yet (the window's icon).
    SDL_Surface* picture = qe::sdl(cache->takeDecodedAhead(icon));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 8);
    EXPECT_EQ(picture->h, 4);
    SDL_FreeSurface(picture);
    EXPECT_EQ(cache->takeDecodedAhead(icon), nullptr);  // taken once

    qt::HeadlessStage stage;
    qt::LogCapture log;
    qe::Texture2D* texture = cache->addImage(good);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->contentSize(), qe::Size(32, 16));
    EXPECT_NE(texture->nativeTexture(), nullptr);
    EXPECT_EQ(cache->addImage(good), texture);

    EXPECT_EQ(cache->addImage(damaged), nullptr);
    EXPECT_TRUE(cache->hasFailed(damaged));
    auto said = [&log] {
        int n = 0;
        for (const qt::LogCapture::Line& line : log.lines()) n += line.message.find("damaged.png") != std::string::npos;
        return n;
    };
    EXPECT_EQ(said(), 1);
    EXPECT_EQ(cache->addImage(damaged), nullptr);  // remembered, not said again
    EXPECT_EQ(said(), 1);
    EXPECT_EQ(cache->addImage(dir + "/missing.png"), nullptr);
}

TEST(TextureCache, ADecodeAheadNobodyTookIsDroppedWhenTheCacheIsEmptied) {
    const std::string dir = qt::makeTempDirectory("ahead-drop");
    const std::string name = dir + "/picture.png";
    ASSERT_TRUE(qt::writeSolidPng(name, 16, 16, {0, 0, 255, 255}));
    qe::TextureCache* cache = qe::TextureCache::inst();
    cache->decodeAhead({name});
    cache->removeAllTextures();
    // With the file gone, only a leftover decode could still supply the picture.
    std::remove(name.c_str());
    qt::HeadlessStage stage;
    qt::LogCapture log;
    EXPECT_EQ(cache->addImage(name), nullptr);  // the file is asked for again, and is gone
    EXPECT_TRUE(log.containsSubstring("picture.png"));
    EXPECT_EQ(cache->takeDecodedAhead(name), nullptr);
}

// A large picture nobody but the cache has held for a while goes, and is
// decoded again when asked for; one still held, or small, stays.
TEST(TextureCache, LargePicturesNobodyHoldsForAWhileAreLetGo) {
    qt::HeadlessStage stage;
    const std::string dir = qt::makeTempDirectory("idle");
    ASSERT_TRUE(qt::writeSolidPng(dir + "/menu.png", 512, 512, {10, 20, 30, 255}));  // 1 MiB
    ASSERT_TRUE(qt::writeSolidPng(dir + "/game.png", 512, 512, {30, 20, 10, 255}));  // 1 MiB, held
    ASSERT_TRUE(qt::writeSolidPng(dir + "/icon.png", 64, 64, {200, 20, 10, 255}));   // small
    qe::TextureCache* cache = qe::TextureCache::inst();
    ASSERT_NE(cache->addImage(dir + "/menu.png"), nullptr);
    qe::RefPtr<qe::Texture2D> held(cache->addImage(dir + "/game.png"));
    ASSERT_NE(cache->addImage(dir + "/icon.png"), nullptr);
    qe::AutoreleasePool::inst().drain();
    constexpr unsigned long long kIdle = qe::TextureCache::kIdleFrames;
    cache->releaseIdle(100);  // first seen unheld
    cache->releaseIdle(100 + kIdle - 1);
    EXPECT_NE(cache->textureForKey(dir + "/menu.png"), nullptr);
    cache->releaseIdle(100 + kIdle);
    EXPECT_EQ(cache->textureForKey(dir + "/menu.png"), nullptr);
    EXPECT_NE(cache->textureForKey(dir + "/game.png"), nullptr);
    EXPECT_NE(cache->textureForKey(dir + "/icon.png"), nullptr);
    // Let go of now, held again before its time is up: it stays.
    held.reset();
    cache->releaseIdle(200 + kIdle);
    held = cache->textureForKey(dir + "/game.png");
    cache->releaseIdle(200 + 2 * kIdle);
    EXPECT_NE(cache->textureForKey(dir + "/game.png"), nullptr);
    // Asked for again, the picture comes back.
    qe::Texture2D* again = cache->addImage(dir + "/menu.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pixelsWide(), 512);
    cache->removeAllTextures();
}
