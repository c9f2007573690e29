// One engine frame under load: 1,000 sprites in three sheets (a third of
// them turning), 50 labels whose text changes every frame and a
// 500-particle system, on the software renderer at 480 x 320 and 960 x 640.
// Reports the median and 99th-percentile frame time, the time of our own
// part alone (visit, transforms, batching: every SDL call skipped), heap
// allocations per steady frame, and the same sprites drawn with one
// SDL_RenderCopyEx call each as the plain SDL peer.

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "FrameStats.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Maths.h"
#include "engine/Menu.h"
#include "engine/ParticleSystem.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "engine/sdl/NativeSdl.h"
#include "platform/Renderer.h"

namespace {

// Split into three batches of 334, 333 and 333; the last one is the third that turns.
constexpr int kSprites = 1000;
constexpr int kLabels = 50;
// Both the fixed iteration count of the frame benchmarks below and the room reserved for their
// samples, so the two stay equal.
constexpr int kFrames = 600;

// A soft disc texture of one colour, made in memory.
qe::Texture2D* makeTexture(Uint8 r, Uint8 g, Uint8 b) {
    // RGBA32 names the byte order in memory, so p[0] to p[3] are red, green, blue and alpha on
    // either endianness.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    auto* pixels = static_cast<Uint8*>(surface->pixels);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Distance from the disc's middle as a share of 16 pixels. At (15, 15) d is about
            // 0.044 and alpha 254; at a corner d is about 1.37, so the pixel is fully clear.
            const float d = qe::maths::hypot(x - 15.5f, y - 15.5f) / 16.0f;
            Uint8* p = pixels + y * surface->pitch + x * 4;
            p[0] = r, p[1] = g, p[2] = b;
            p[3] = static_cast<Uint8>(d >= 1.0f ? 0 : 255 * (1.0f - d * d));
        }
    qe::Texture2D* texture = qe::Texture2D::createFromSurface(qe::native(surface), "");
    // Holds the texture for the Stage beyond any pool drain; ~Stage gives this reference back with
    // release().
    texture->retain();
    return texture;
}

// A whole engine set-up on the director singleton: the constructor builds and warms it, the
// destructor resets it. Only one may live at a time, since both ends reset the same director and
// texture renderer.
struct Stage {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    qe::Renderer* renderer = nullptr;
    std::vector<qe::Texture2D*> textures;
    std::vector<qe::Sprite*> turning;
    std::vector<qe::BitmapLabel*> labels;
    qe::ParticleSystem* particles = nullptr;

    Stage(int w, int h, bool spritesOnly = false) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        sdl = SDL_CreateSoftwareRenderer(surface);
        // Set before makeTexture runs below, as it is global state and not something passed to
        // each texture.
        qe::setTextureRenderer(qe::native(sdl));
        renderer = new qe::Renderer(sdl);
        qe::Director* director = qe::Director::inst();
        director->reset();
        director->setDesignSize({320, 480});
        director->setDeviceOrientation(2);
        director->setRenderer(renderer);
        textures = {makeTexture(63, 224, 255), makeTexture(255, 226, 61), makeTexture(255, 75, 61)};

        qe::Scene* scene = qe::Scene::create();
        for (int batch = 0; batch < 3; ++batch) {
            qe::Node* sheet = qe::Node::create();
            scene->addChild(sheet, batch);
            // The remainder goes to batch 0: 1000 / 3 is 333, plus 1000 % 3 = 1, makes 334.
            for (int i = 0; i < kSprites / 3 + (batch == 0 ? kSprites % 3 : 0); ++i) {
                qe::Sprite* sprite = qe::Sprite::createWithSpriteFrame(qe::SpriteFrame::create(textures[batch]));
                // Scattered but without a random source, so every run draws the same picture:
                // sprite 13 of batch 0 lands at (1, 49). BM_PlainSdlSprites repeats this formula,
                // the counts and the opacity, so a change here must be made there too.
                sprite->setPosition(static_cast<float>((i * 37 + batch * 11) % 480),
                                    static_cast<float>((i * 53 + batch * 29) % 320));
                sprite->setOpacity(200);
                sheet->addChild(sprite);
                if (batch == 2) turning.push_back(sprite);  // a third of them turn
            }
        }
        for (int i = 0; i < (spritesOnly ? 0 : kLabels); ++i) {
            qe::BitmapLabel* label = qe::BitmapLabel::create("000000", "MoxaOnePage.fnt");
            // Ten labels to a row and five rows: label 23 sits at (172, 140).
            label->setPosition(static_cast<float>(40 + (i % 10) * 44), static_cast<float>(20 + (i / 10) * 60));
            label->setScale(0.5f);
            scene->addChild(label, 5);
            labels.push_back(label);
        }
        qe::ParticleConfig config;
        config.maxParticles = 500;
        // The 90 warm-up frames of 1/60 s cover 1.5 s, longer than one lifespan, so timing starts
        // with particles already dying and being replaced.
        config.particleLifespan = 1.0f;
        config.speed = 60.0f;
        config.angleVariance = 180.0f;
        config.startParticleSize = 6.0f;
        config.startColor = {1, 0.6f, 0.2f, 1};
        config.finishColor = {1, 0.2f, 0.1f, 0};
        config.blendFuncDestination = qe::kBlendOne;
        particles = qe::ParticleSystem::createWithConfig(config);
        particles->setPosition(240, 160);
        if (!spritesOnly) scene->addChild(particles, 6);
        director->runWithScene(scene);
        // Warm up: fill the particle pool and every buffer.
        for (int i = 0; i < 90; ++i) frame(i);
    }

    ~Stage() {
        // The scene, the textures and the pool's leftovers go while the SDL renderer still exists,
        // because SDL_DestroyRenderer also frees the textures made on it. The surface goes last,
        // since the software renderer draws into it.
        qe::Director::inst()->reset();
        qe::Director::inst()->setRenderer(nullptr);
        for (qe::Texture2D* t : textures) t->release();
        qe::TextureCache::inst()->removeAllTextures();
        qe::AutoreleasePool::inst().drain();
        delete renderer;
        qe::setTextureRenderer(nullptr);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }

    void frame(int n) {
        char text[16];
        for (size_t i = 0; i < labels.size(); ++i) {
            // Each step of n adds 7, so every label's text differs from the frame before. Frame
            // 100 gives label 2 the text 000726; the modulo keeps it to six digits.
            std::snprintf(text, sizeof text, "%06d", static_cast<int>((n * 7 + i * 13) % 1000000));
            labels[i]->setString(text);
        }
        for (qe::Sprite* s : turning) s->setRotation(s->rotation() + 3.0f);
        // A fixed step, so the scene advances equally however long a frame really takes.
        qe::Director::inst()->mainLoop(1.0f / 60.0f);
    }
};

void reportFrames(benchmark::State& state, int width, int height, bool submit, bool spritesOnly = false) {
    Stage stage(width, height, spritesOnly);
    // Switched only after the Stage is built, so the warm-up frames are submitted even when the
    // timed ones are not.
    stage.renderer->setSubmitEnabled(submit);
    bench::FrameStats stats;
    // stats.add() runs inside the counted stretch below, so the vectors must never grow there:
    // more iterations than kFrames would add their own allocations to the figure.
    stats.reserve(kFrames);
    long long allocations = 0;
    // Carries on past the warm-up's frames 0 to 89, so the first timed frame changes the labels
    // too.
    int n = 100;
    for (auto _ : state) {
        const long long before = bench::allocations();
        const bench::Stopwatch start;
        stage.frame(n++);
        stats.add(start);
        allocations += bench::allocations() - before;
    }
    stats.report(state);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(stats.count());
    state.counters["draw_calls"] = stage.renderer->stats().drawCalls;
    // Reports 0 when the font did not load, which marks a run whose times lack the label work. The
    // first label speaks for all, as they share one font.
    state.counters["labels"] = stage.labels.empty() || !stage.labels[0]->hasFont() ? 0 : kLabels;
}

void BM_EngineFrame(benchmark::State& state) {
    reportFrames(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
}

void BM_EngineOwnPart(benchmark::State& state) {
    reportFrames(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false);
}

// Only the sprites, to set beside the plain SDL peer below.
void BM_EngineSpritesOnly(benchmark::State& state) {
    reportFrames(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true, true);
}

// The same sprites, one SDL_RenderCopyEx each, nothing of ours in between.
void BM_PlainSdlSprites(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    // Built in full for its textures and renderer, but stage.frame() is not called in the loop, so
    // no engine work is timed.
    Stage stage(w, h);
    const float scale = static_cast<float>(w) / 480.0f;
    bench::FrameStats stats;
    double angle = 0.0;
    for (auto _ : state) {
        const bench::Stopwatch start;
        SDL_SetRenderDrawColor(stage.sdl, 0, 0, 0, 255);
        SDL_RenderClear(stage.sdl);
        for (int batch = 0; batch < 3; ++batch) {
            SDL_Texture* t = qe::sdl(stage.textures[batch]->nativeTexture());
            SDL_SetTextureAlphaMod(t, 200);
            for (int i = 0; i < kSprites / 3 + (batch == 0 ? kSprites % 3 : 0); ++i) {
                const float x = static_cast<float>((i * 37 + batch * 11) % 480) * scale;
                // SDL's y runs down, hence the flip. At 960 wide, sprite 1 of batch 0 is centred
                // at (74, 534) and its box starts at (58, 518), 32 pixels a side.
                const float y = (320.0f - static_cast<float>((i * 53 + batch * 29) % 320)) * scale;
                const SDL_FRect dst{x - 8 * scale, y - 8 * scale, 16 * scale, 16 * scale};
                // With a null centre SDL turns the copy about the middle of dst.
                SDL_RenderCopyExF(stage.sdl, t, nullptr, &dst, batch == 2 ? angle : 0.0, nullptr, SDL_FLIP_NONE);
            }
        }
        angle += 3.0;
        stats.add(start);
    }
    stats.report(state);
}

// A touch's began, moved and ended handed to a menu and a layer on stage,
// as a finger drags the Blaster: heap allocations per dispatch.
void BM_TouchDispatch(benchmark::State& state) {
    Stage stage(480, 320, true);
    qe::Node* scene = qe::Director::inst()->runningScene();
    qe::Layer* layer = qe::Layer::create();
    layer->setTouchEnabled(true);
    scene->addChild(layer, 7);
    qe::Menu* menu = qe::Menu::create({});
    layer->addChild(menu);
    stage.frame(0);  // on stage: both handlers registered
    qe::TouchDispatcher& dispatcher = qe::Director::inst()->touchDispatcher();
    qe::Touch touch;
    touch.id = 1;
    qe::TouchSet touches;
    touches.add(&touch);
    long long allocations = 0, dispatches = 0;
    for (auto _ : state) {
        const long long before = bench::allocations();
        // Put back each time, so every drag runs from x 240 to 264.
        touch.location = {240, 40};
        dispatcher.dispatch(qe::TouchPhase::Began, touches);
        for (int i = 0; i < 8; ++i) {
            touch.location.x += 3.0f;
            dispatcher.dispatch(qe::TouchPhase::Moved, touches);
        }
        dispatcher.dispatch(qe::TouchPhase::Ended, touches);
        allocations += bench::allocations() - before;
        // One began, eight moved and one ended.
        dispatches += 10;
    }
    state.counters["allocs_per_dispatch"] = static_cast<double>(allocations) / static_cast<double>(dispatches);
}

}  // namespace

BENCHMARK(BM_TouchDispatch)->Iterations(1000);
// A fixed count also keeps the percentiles comparable: of 600 sorted samples the 99th is index
// 593, with six slower ones above it.
BENCHMARK(BM_EngineFrame)->Args({480, 320})->Args({960, 640})->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineOwnPart)->Args({480, 320})->Args({960, 640})->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSpritesOnly)->Args({480, 320})->Args({960, 640})->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSdlSprites)->Args({480, 320})->Args({960, 640})->Iterations(kFrames)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qe::setLogLevel(qe::LogPriority::Warn);
    // No video subsystem is needed, as each Stage draws into a surface in memory.
    SDL_Init(SDL_INIT_EVENTS);
    IMG_Init(IMG_INIT_PNG);
    // Comes before any benchmark runs, since each full Stage looks up its font by bare file name.
    qe::Resources::inst().useDefaultSearchPaths(argc > 0 ? argv[0] : "");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
