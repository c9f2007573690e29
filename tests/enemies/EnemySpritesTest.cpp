// The table of enemy looks, filled from the tiny sheet.

#include <gtest/gtest.h>

#include "enemies/EnemySprites.h"
#include "engine/SpriteFrameCache.h"
#include "support/PlayfieldFixture.h"
#include "support/TestSupport.h"

using namespace qov;

namespace {

// Checks how EnemySprites turns a type, a frame base name and a frame count into a record, what it
// does with gaps, repeats and bad input, and how long a record's frames live. SetUp first loads
// the sheet into the shared SpriteFrameCache, because addType finds its frames there by name. The
// tests look up their expected frames in the same cache, so they compare the frame objects
// themselves and not just their names.
class EnemySpritesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pf::loadTestSheet()); }
    qt::HeadlessStage m_stage;
};

TEST_F(EnemySpritesTest, FiveFramesGiveOneNormalAndFiveTaggedInOrder) {
    EnemySprites sprites;
    sprites.addType(kBlue1, "32x32Blue_1_a", 5);
    const EnemyTypeData* data = sprites.getDataForType(kBlue1);
    ASSERT_NE(data, nullptr);
    auto* cache = qe::SpriteFrameCache::inst();
    ASSERT_EQ(data->m_pFrames.size(), 1u);
    EXPECT_EQ(data->m_pFrames[0].get(), cache->findSpriteFrame("32x32Blue_1_a_0.png"));
    ASSERT_EQ(data->m_pTaggedFrames.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(data->m_pTaggedFrames[i].get(),
                  cache->findSpriteFrame("32x32Blue_1_a_Tagged_" + std::to_string(i) + ".png"));
    EXPECT_EQ(data->m_pFirstFrameName, "32x32Blue_1_a_0.png");
}

TEST_F(EnemySpritesTest, MissingFramesAreSkipped) {
    qt::LogCapture quiet;
    EnemySprites sprites;
    sprites.addType(kGreen1, "32x32Green_1_a", 5);  // tagged 0 and 3 only
    sprites.addType(kRed4, "32x32Red_4_d", 5);      // no normal frame, tagged 1 only
    const EnemyTypeData* green = sprites.getDataForType(kGreen1);
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->m_pFrames.size(), 1u);
    ASSERT_EQ(green->m_pTaggedFrames.size(), 2u);
    // The list closes up over gaps: the frame numbered 3 sits at index 1, so an index here is not
    // the number in the frame's name.
    EXPECT_EQ(green->m_pTaggedFrames[1].get(),
              qe::SpriteFrameCache::inst()->findSpriteFrame("32x32Green_1_a_Tagged_3.png"));
    const EnemyTypeData* red = sprites.getDataForType(kRed4);
    ASSERT_NE(red, nullptr);
    EXPECT_TRUE(red->m_pFrames.empty());
    EXPECT_EQ(red->m_pTaggedFrames.size(), 1u);
    // The name is built from the base name even when the cache has no such frame, so it does not
    // prove that the frame exists.
    EXPECT_EQ(red->m_pFirstFrameName, "32x32Red_4_d_0.png");
    EXPECT_TRUE(quiet.lines().empty()) << "missing frames are skipped silently";
}

TEST_F(EnemySpritesTest, FirstRegistrationWins) {
    EnemySprites sprites;
    sprites.addType(kBlue2, "32x32Blue_2_b", 5);
    const EnemyTypeData* first = sprites.getDataForType(kBlue2);
    sprites.addType(kBlue2, "32x32Blue_1_a", 5);
    // The same pointer comes back, so a repeated call neither replaces the record nor moves it.
    EXPECT_EQ(sprites.getDataForType(kBlue2), first);
    EXPECT_EQ(first->m_pFirstFrameName, "32x32Blue_2_b_0.png");
}

TEST_F(EnemySpritesTest, RejectedRegistrationsAndLookups) {
    EnemySprites sprites;
    sprites.addType(kBlue1, "32x32Blue_1_a", 0);
    sprites.addType(kBlue2, "32x32Blue_2_b", -3);
    sprites.addType(static_cast<ENEMY_TYPE>(16), "32x32Blue_1_a", 5);
    sprites.addType(static_cast<ENEMY_TYPE>(-1), "32x32Blue_1_a", 5);
    // Going through the whole range also shows that an out-of-range type did not land in another
    // type's slot.
    for (int t = 0; t < kEnemyTypeCount; ++t)
        EXPECT_EQ(sprites.getDataForType(static_cast<ENEMY_TYPE>(t)), nullptr) << "type " << t;
    EXPECT_EQ(sprites.getDataForType(static_cast<ENEMY_TYPE>(16)), nullptr);
    EXPECT_EQ(sprites.getDataForType(static_cast<ENEMY_TYPE>(-1)), nullptr);
}

TEST_F(EnemySpritesTest, RecordsHoldTheirFramesAfterTheCacheLetsGo) {
    EnemySprites sprites;
    sprites.addType(kBlue1, "32x32Blue_1_a", 5);
    qe::SpriteFrameCache::inst()->removeAllSpriteFrames();
    const EnemyTypeData* data = sprites.getDataForType(kBlue1);
    ASSERT_EQ(data->m_pTaggedFrames.size(), 5u);
    // The cache has dropped its references by now, so the record's own reference is what keeps the
    // frame alive.
    EXPECT_GE(data->m_pTaggedFrames[4]->refCount(), 1u);
    EXPECT_EQ(data->m_pTaggedFrames[4]->rectSize(), qe::Size(32.0f, 32.0f));
}

}  // namespace
