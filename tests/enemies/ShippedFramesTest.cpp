// Every frame the enemies, weapons and power-ups look up is in the shipped
// sheets, at the size the bodies are built from. Skipped until the sheets
// are among the assets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/SpriteFrameCache.h"
#include "entities/PowerUp.h"
#include "support/HeadlessStage.h"

using namespace qov;

namespace {

struct Expected {
    std::string m_strName;
    float m_fWidth;   // points
    float m_fHeight;  // points
};

std::vector<Expected> expectedFrames() {
    std::vector<Expected> frames;
    const char* bases[] = {"32x32Blue_1_a",   "32x32Blue_2_b",   "32x32Blue_3_c",   "32x32Blue_4_d",
                           "32x32Green_1_a",  "32x32Green_2_b",  "32x32Green_3_c",  "32x32Green_4_d",
                           "32x32Yellow_1_a", "32x32Yellow_2_b", "32x32Yellow_3_c", "32x32Yellow_4_d",
                           "32x32Red_1_a",    "32x32Red_2_b",    "32x32Red_3_c",    "32x32Red_4_d"};
    for (const char* base : bases) {
        frames.push_back({std::string(base) + "_0.png", 32.0f, 32.0f});
        for (int i = 0; i < 5; ++i)
            frames.push_back({std::string(base) + "_Tagged_" + std::to_string(i) + ".png", 32.0f, 32.0f});
    }
    frames.push_back({"WHITE_8X8_ENMY_BULLET.png", 8.0f, 8.0f});
    frames.push_back({"BLASTER_BULLET_ORANGE.png", 6.0f, 16.0f});
    frames.push_back({"Blaster_Idle_0.png", 80.0f, 40.0f});
    frames.push_back({"SHIELD_ANIMATION_0_0.png", 104.0f, 60.0f});
    for (int t = 0; t < PowerUp::kTypeCount; ++t)
        frames.push_back({PowerUp::GetFileForType(static_cast<PowerUp::ePowerUpTypes>(t)), 16.0f, 16.0f});
    return frames;
}

TEST(ShippedFramesTest, SheetsHoldEveryFrameAtItsSize) {
    qt::HeadlessStage stage;
    if (!qe::Resources::inst().exists("EnemySheet.plist") || !qe::Resources::inst().exists("BlasterSheet.plist"))
        GTEST_SKIP() << "the sprite sheets are not among the assets yet";
    auto* cache = qe::SpriteFrameCache::inst();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("EnemySheet.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("BlasterSheet.plist"));
    for (const Expected& e : expectedFrames()) {
        const qe::SpriteFrame* frame = cache->findSpriteFrame(e.m_strName);
        ASSERT_NE(frame, nullptr) << e.m_strName;
        // Sizes other than these change masses and speeds: say so when they do.
        EXPECT_EQ(frame->originalSize(), qe::Size(e.m_fWidth, e.m_fHeight)) << e.m_strName;
    }
}

}  // namespace
