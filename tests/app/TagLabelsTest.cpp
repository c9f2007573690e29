// The "Tagged!" labels over the ships in a busy stretch of a seeded bot
// game: with the labels kept apart no two cover each other beyond a sliver,
// each still starts near its own ship and shows what it always showed; with
// the rule switched off the same stretch is a smear.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BotStage.h"
#include "enemies/Enemy.h"
#include "entities/TagDisplayCache.h"
#include "entities/TextPopup.h"
#include "game/RandomColour.h"
#include "text/GameText.h"

using namespace qov;

namespace {

using at::BotStage;

struct Stretch {
    long labelFrames = 0;    // labels seen, summed over the frames
    long coveringPairs = 0;  // pairs of labels covering each other beyond the share, summed likewise
    long farFromShip = 0;    // labels that started further from their ship than the rule allows
    long unlike = 0;         // labels whose text, colour or scale is not the tag display's
    std::uint32_t tags = 0;  // the game's tag total at the end
};

// Of two boxes, the share of the smaller one the other covers.
float coveredShare(const qe::Rect& a, const qe::Rect& b) {
    const float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    if (w <= 0.0f || h <= 0.0f) return 0.0f;
    const float smaller = std::min(a.size.width * a.size.height, b.size.width * b.size.height);
    return smaller > 0.0f ? w * h / smaller : 0.0f;
}

constexpr float kSmallShare = 0.05f;

// Seed 5's bot game from its start to frame 4600: tags come fast enough
// there that, shown as they come, their labels pile up.
Stretch playSeedFive(bool keepApart) {
    BotStage stage(keepApart ? "tags-apart" : "tags-as-shown");
    app::AutoplayOptions options;
    options.seed = 5;
    stage.start(options);
    GameScene::prepareAssets();
    qe::Director::inst()->runWithScene(GameScene::scene());
    stage.framesUntil([] { return BotStage::game() && BotStage::game()->music().started(); }, 10);
    GameScene* game = BotStage::game();
    EXPECT_NE(game, nullptr);
    if (!game) return {};
    game->tagDisplays()->setKeepApart(keepApart);
    const std::string tagText = GameText::sharedManager()->GetText(TextId::TagDisplay);

    Stretch seen;
    const qe::Size view = qe::Director::inst()->winSize();
    for (int frame = 0; frame < 4600 && BotStage::game() == game && !game->view().gameOver; ++frame) {
        stage.frame();
        std::vector<qe::Rect> boxes;
        for (const Enemy* enemy : *game->view().tagged) {
            const TextPopup* popup = enemy ? enemy->m_pTagPopup : nullptr;
            if (!popup || !popup->m_bEnabled || !popup->m_pLabel) continue;
            const qe::BitmapLabel& label = *popup->m_pLabel;
            if (!label.isVisible() || label.opacity() == 0) continue;
            const qe::Size size = label.contentSize();
            const float scale = label.scale();
            const qe::Rect box(label.position().x - size.width * scale * 0.5f,
                               label.position().y - size.height * scale * 0.5f, size.width * scale,
                               size.height * scale);
            boxes.push_back(box);
            if (label.string() != tagText || !(label.color() == qe::Color3B(255, 255, 0)) || scale < 0.75f - 1e-4f ||
                scale > 1.0f + 1e-4f)
                ++seen.unlike;
            // Where it started (it rises 20 points a second), against its
            // ship, for ships where the view left the label its place.
            const qe::Point ship = enemy->m_pSprite->position();
            const qe::Point start{label.position().x, label.position().y - 20.0f * popup->m_fElapsed};
            const bool roomy = ship.y + size.height * 0.5f + 8.0f + 8.0f + TagDisplayCache::kMoveRadius < view.height &&
                               ship.x - size.width * 0.5f - 8.0f - TagDisplayCache::kMoveRadius > 0.0f &&
                               ship.x + size.width * 0.5f + 8.0f + TagDisplayCache::kMoveRadius < view.width &&
                               ship.y - size.height * 0.5f - 8.0f - TagDisplayCache::kMoveRadius > 0.0f;
            if (roomy && std::hypot(start.x - ship.x, start.y - ship.y) > TagDisplayCache::kMoveRadius + 0.5f)
                ++seen.farFromShip;
        }
        seen.labelFrames += static_cast<long>(boxes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                if (coveredShare(boxes[i], boxes[j]) > kSmallShare) ++seen.coveringPairs;
    }
    EXPECT_EQ(BotStage::game(), game) << "the game went on through the stretch";
    seen.tags = game->score().tagTotal();
    return seen;
}

TEST(TagLabels, KeptApartInABusyStretchTheyNeitherCoverEachOtherNorLeaveTheirShips) {
    // As in every comparison of two games in one run: the first game seeds
    // the generator once more when the colour generator is made.
    RandomColour::inst();
    const Stretch asShown = playSeedFive(false);
    const Stretch apart = playSeedFive(true);
    // The labels are drawing only: the game is the same one.
    EXPECT_EQ(apart.tags, asShown.tags);
    // The stretch is busy: shown as they come, the labels smear.
    EXPECT_GT(asShown.coveringPairs, 1000) << "label frames " << asShown.labelFrames;
    EXPECT_EQ(apart.coveringPairs, 0) << "label frames " << apart.labelFrames;
    EXPECT_EQ(apart.farFromShip, 0);
    EXPECT_EQ(apart.unlike, 0);
    EXPECT_EQ(asShown.unlike, 0);
    // Labels end early only where a newer one found no room: in this
    // stretch about half of what was shown still shows (51 %).
    EXPECT_GT(apart.labelFrames * 10, asShown.labelFrames * 4);
    std::printf(
        "tag labels over seed 5's first 4600 frames: shown as they come %ld label frames, %ld covering "
        "pairs; kept apart %ld label frames, %ld covering pairs\n",
        asShown.labelFrames, asShown.coveringPairs, apart.labelFrames, apart.coveringPairs);
}

}  // namespace
