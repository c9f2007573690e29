// How readable the field of enemies is over seeded bot games: the share of
// enemy area (each ship's own silhouette, its frame's opaque pixels, on a
// 2-point grid; its glow left out) that another enemy covers, and the share of resting enemies
// cut by the top edge, early (the first minute of play), middle (minutes
// one to four) and late (after that); and the bot's figures, so that a
// change to where ships go can be seen not to make the game easier or
// harder: tags per minute, best chain, balls lost per minute.
//
//   bench_crowd [GAMES] [FIRST_SEED] [MAX_MINUTES]   (default 8 games from seed 1, 12 minutes each at most)

#include <SDL.h>
#include <SDL_image.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/Autoplay.h"
#include "enemies/Enemy.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/OnStage.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "frontend/LoadingScene.h"
#include "game/GameScene.h"
#include "support/Fingers.h"
#include "support/HeadlessStage.h"
#include "support/QuietHost.h"

using namespace qov;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kSampleEvery = 30;  // frames
constexpr int kCell = 2;          // points of the coverage grid
constexpr int kW = 480 / kCell;
constexpr int kH = 320 / kCell;

struct Phase {
    const char* name;
    float from, to;  // seconds of play
    double covered = 0.0, area = 0.0;
    double restCovered = 0.0, restArea = 0.0;  // ships at rest only
    long long resting = 0, cut = 0;
    int samples = 0;
};

// The enemy sheet's pixels, to tell a ship's silhouette from its glow.
SDL_Surface* s_pSheet = nullptr;

bool opaqueAt(const qe::Sprite& sprite, float u, float v) {  // u, v in [0, 1), v from the top
    const qe::SpriteFrame* frame = sprite.displayFrame();
    if (!frame || !s_pSheet) return true;
    const qe::PixelRect& r = frame->rectInPixels();
    const int px = r.x + std::clamp(static_cast<int>(u * static_cast<float>(r.w)), 0, r.w - 1);
    const int py = r.y + std::clamp(static_cast<int>(v * static_cast<float>(r.h)), 0, r.h - 1);
    const auto* pixel = static_cast<const std::uint8_t*>(s_pSheet->pixels) + py * s_pSheet->pitch + px * 4;
    return pixel[3] > 128;
}

void sample(const GameScene& game, Phase& phase, bool restingOnly) {
    static std::vector<unsigned char> grid(kW * kH);
    std::fill(grid.begin(), grid.end(), 0);
    for (const Enemy* enemy : game.playfield().enemies()) {
        const qe::Sprite* sprite = enemy->m_pSprite;
        if (!sprite || !sprite->isVisible()) continue;
        const qe::Point at = sprite->position();
        const qe::Size size = sprite->contentSize();
        const float hw = size.width * std::fabs(sprite->scaleX()) * 0.5f;
        const float hh = size.height * std::fabs(sprite->scaleY()) * 0.5f;
        const bool resting = !enemy->m_bTagged && enemy->m_pBody && enemy->m_pBody->GetLinearVelocity().Length() < 0.5f;
        if (restingOnly && !resting) continue;
        if (resting && !restingOnly) {
            phase.resting += 1;
            phase.cut += at.y + hh > 320.0f;
        }
        const int x0 = std::max(0, static_cast<int>((at.x - hw) / kCell));
        const int x1 = std::min(kW, static_cast<int>(std::ceil((at.x + hw) / kCell)));
        const int y0 = std::max(0, static_cast<int>((at.y - hh) / kCell));
        const int y1 = std::min(kH, static_cast<int>(std::ceil((at.y + hh) / kCell)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const float u = ((static_cast<float>(x) + 0.5f) * kCell - (at.x - hw)) / (2.0f * hw);
                const float v = ((at.y + hh) - (static_cast<float>(y) + 0.5f) * kCell) / (2.0f * hh);
                if (u < 0.0f || u >= 1.0f || v < 0.0f || v >= 1.0f || !opaqueAt(*sprite, u, v)) continue;
                grid[y * kW + x] = static_cast<unsigned char>(std::min(grid[y * kW + x] + 1, 9));
            }
    }
    for (unsigned char n : grid) {
        (restingOnly ? phase.restArea : phase.area) += n > 0;
        (restingOnly ? phase.restCovered : phase.covered) += n > 1;
    }
    if (!restingOnly) phase.samples += 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 8;
    const long firstSeed = argc > 2 ? std::atol(argv[2]) : 1;
    const float maxMinutes = argc > 3 ? static_cast<float>(std::atof(argv[3])) : 12.0f;
    qe::setLogLevel(qe::LogPriority::Error);
    {
        qt::HeadlessStage stage;  // the search paths
        if (SDL_Surface* sheet = IMG_Load(qe::Resources::inst().fullPath("EnemySheet.png").c_str())) {
            s_pSheet = SDL_ConvertSurfaceFormat(sheet, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(sheet);
        }
        if (!s_pSheet) std::printf("no enemy sheet: whole boxes are counted\n");
    }

    Phase phases[] = {{"early", 0.0f, 60.0f}, {"middle", 60.0f, 240.0f}, {"late", 240.0f, 1e9f}};
    double playSeconds = 0.0;
    long long tags = 0, ballsLost = 0;
    double bestChains = 0.0;
    int ended = 0;

    for (int g = 0; g < games; ++g) {
        qt::HeadlessStage stage;
        ts::QuietHost host(true);
        qov::installHost(&host);
        ts::Fingers fingers;
        app::AutoplayOptions options;
        options.seed = firstSeed + g;
        options.games = 1;
        app::Autoplay bot(options, std::ref(fingers), nullptr);
        GameScene::prepareAssets();
        qe::Director* director = qe::Director::inst();
        director->setRenderer(nullptr);
        director->runWithScene(LoadingScene::scene());
        float played = 0.0f;
        long long frame = 0;
        while (!bot.done() && played < maxMinutes * 60.0f) {
            bot.beforeFrame(kDt);
            director->mainLoop(kDt);
            const GameScene* game = qe::onStage<GameScene>();
            if (!game || !game->music().started()) continue;
            played = game->view().playTime;
            if (++frame % kSampleEvery != 0) continue;
            for (Phase& phase : phases)
                if (played >= phase.from && played < phase.to) {
                    sample(*game, phase, false);
                    sample(*game, phase, true);
                }
        }
        if (!bot.results().empty()) {
            const app::AutoplayResult& r = bot.results().front();
            playSeconds += r.playTime;
            tags += r.tags;
            bestChains += r.bestChain;
            ended += 1;
        } else if (const GameScene* game = qe::onStage<GameScene>()) {
            playSeconds += game->view().playTime;
            tags += game->score().tagTotal();
            bestChains += game->score().bestChain();
        }
        ballsLost += bot.stats().ballsLost;
        std::printf("game %d (seed %ld): %.0f s of play%s\n", g + 1, options.seed, played,
                    bot.results().empty() ? " (cut at the cap)" : "");
        director->end();
        qov::installHost(nullptr);
    }

    std::printf("\n%-8s %8s %16s %16s %18s\n", "phase", "samples", "area overlapped", "among resting",
                "resting cut by top");
    for (const Phase& phase : phases)
        std::printf(
            "%-8s %8d %15.1f%% %15.1f%% %17.1f%%\n", phase.name, phase.samples,
            phase.area > 0 ? 100.0 * phase.covered / phase.area : 0.0,
            phase.restArea > 0 ? 100.0 * phase.restCovered / phase.restArea : 0.0,
            phase.resting > 0 ? 100.0 * static_cast<double>(phase.cut) / static_cast<double>(phase.resting) : 0.0);
    const double minutes = playSeconds / 60.0;
    std::printf("\n%d games (%d ended), %.1f minutes of play\n", games, ended, minutes);
    std::printf("tags per minute %.1f, best chain %.1f (mean), balls lost per minute %.2f\n",
                minutes > 0 ? static_cast<double>(tags) / minutes : 0.0, games > 0 ? bestChains / games : 0.0,
                minutes > 0 ? static_cast<double>(ballsLost) / minutes : 0.0);
    return 0;
}
