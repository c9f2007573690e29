/*
 * Feeds an AchievementNotification ticks by hand and checks where its banner, icon and labels
 * stand in each state. The fixture lends it a scene for the labels and a sheet for the pictures,
 * with frames from a plist made for the test. A notification runs from idle through slide-in, show
 * and slide-out back to idle while later ones queue. Single long ticks end a state at once; short
 * ones show the order of events.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/SpriteFrameCache.h"
#include "frontend/ScreenTestKit.h"
#include "results/AchievementNotification.h"
#include "results/Achievements.h"

using namespace qov;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Each banner is a local of its test, so the nodes held here outlive it and the raw pointers it is
// given stay valid.
struct BannerTest : ::testing::Test {
    qt::HeadlessStage stage;
    st::FixtureAssets assets;
    qe::RefPtr<qe::Node> scene = qe::Node::create();
    qe::RefPtr<qe::Node> sheet = qe::Node::create();

    void SetUp() override {
        assets.sheet("BannerSheet", {"ACH_INGAME_.png", "ACH_1.png", "ACH_2.png", "ACH_3.png", "ACH_18.png"}, 20);
        ASSERT_TRUE(qe::SpriteFrameCache::inst()->addSpriteFramesWithFile("BannerSheet.plist"));
        scene->addChild(sheet.get());
    }
};

TEST_F(BannerTest, StartsIdleJustOffTheLeftEdge) {
    AchievementNotification banner(scene.get(), sheet.get());
    EXPECT_EQ(banner.state(), AchievementNotification::kBannerIdle);
    ASSERT_TRUE(banner.m_pBanner);
    ASSERT_TRUE(banner.m_pIcon);
    // The parts keep fixed distances from the banner: icon 136 to its left, points 105 to its
    // right. The slide moves them together by 326 points.
    EXPECT_EQ(banner.m_pBanner->position(), qe::Point(-163, 262));
    EXPECT_EQ(banner.m_pIcon->position(), qe::Point(-299, 262));
    EXPECT_EQ(banner.m_pTitle->position(), qe::Point(-183, 262));
    EXPECT_EQ(banner.m_pPoints->position(), qe::Point(-58, 262));
    EXPECT_FLOAT_EQ(banner.m_pTitle->scale(), 0.9f);
    EXPECT_EQ(banner.m_pTitle->parent(), scene.get());
    EXPECT_EQ(banner.m_pTitle->zOrder(), 101);
    EXPECT_EQ(banner.m_pBanner->parent(), sheet.get());
    banner.tick(1.0f);  // nothing queued: nothing moves
    EXPECT_EQ(banner.state(), AchievementNotification::kBannerIdle);
    EXPECT_EQ(banner.m_pBanner->position(), qe::Point(-163, 262));
}

TEST_F(BannerTest, ALongTickInSlideInLandsAtTheShownPlace) {
    AchievementNotification banner(scene.get(), sheet.get());
    banner.showNotification("ACH_2.png", "Score 1 billion", 50);
    // Longer than the half-second slide; the excess must not carry the banner beyond 163.
    banner.tick(0.6f);
    EXPECT_EQ(banner.state(), AchievementNotification::kBannerShow);
    EXPECT_FLOAT_EQ(banner.bannerPosition().x, 163.0f);
    EXPECT_FLOAT_EQ(banner.m_pBanner->position().x, 163.0f);
    EXPECT_FLOAT_EQ(banner.m_pIcon->position().x, 27.0f);
    EXPECT_FLOAT_EQ(banner.m_pPoints->position().x, 268.0f);
    EXPECT_EQ(banner.m_pTitle->string(), "Score 1 billion");
    EXPECT_EQ(banner.m_pPoints->string(), "50");
    ASSERT_TRUE(banner.m_pIcon);
    EXPECT_TRUE(banner.m_pIcon->isFrameDisplayed(qe::SpriteFrameCache::inst()->findSpriteFrame("ACH_2.png")));
    // The one on show has left the queue; only waiting ones count.
    EXPECT_EQ(banner.pendingCount(), 0u);
}

TEST_F(BannerTest, HalfWayThroughTheSlideTheBannerIsHalfWayIn) {
    AchievementNotification banner(scene.get(), sheet.get());
    banner.showNotification("ACH_1.png", "a", 10);
    banner.tick(0.25f);
    EXPECT_EQ(banner.state(), AchievementNotification::kBannerSlideIn);
    EXPECT_NEAR(banner.bannerPosition().x, 0.0f, 1e-4f);
    banner.tick(0.3f);  // past the slide time: shown
    banner.tick(1.6f);  // past the show time: sliding out
    EXPECT_EQ(banner.state(), AchievementNotification::kBannerSlideOut);
    // Slide-out counts from its own start: if the excess of the 1.6 s tick were carried over, the
    // banner would already be left of 0.
    banner.tick(0.25f);
    EXPECT_NEAR(banner.bannerPosition().x, 0.0f, 1e-4f);
    banner.tick(0.3f);
    EXPECT_EQ(banner.state(), AchievementNotification::kBannerIdle);
    EXPECT_FLOAT_EQ(banner.bannerPosition().x, -163.0f);
}

TEST_F(BannerTest, ThreeUnlocksInOneFrameFollowEachOtherInOrder) {
    st::freshStore();
    st::RecordingService service;
    Achievements achievements;
    achievements.Initialise();
    AchievementNotification banner(scene.get(), sheet.get());
    ASSERT_EQ(achievements.Unlock("Score Million", &banner), 1);
    ASSERT_EQ(achievements.Unlock("Score Billion", &banner), 1);
    ASSERT_EQ(achievements.Unlock("Score Trillion", &banner), 1);

    // Frame by frame: when does each banner start to slide in, and is the
    // banner back off screen before the next one starts?
    std::vector<double> starts;
    std::vector<std::string> points;
    double time = 0.0;
    int previous = banner.state();
    // Ten seconds hold three runs of about 2.5 s and leave time for the last one to return to
    // idle.
    for (int frame = 0; frame < 60 * 10; ++frame) {
        banner.tick(kDt);
        time += kDt;
        // Comparing with the state before the tick counts each entry into slide-in once, not every
        // frame of it.
        if (banner.state() == AchievementNotification::kBannerSlideIn &&
            previous != AchievementNotification::kBannerSlideIn) {
            starts.push_back(time);
            points.push_back(banner.m_pPoints->string());
            if (starts.size() > 1) {
                // One frame of the slide covers 326 / 30, about 10.9 points, so the banner may
                // already stand near -152 here.
                EXPECT_LT(banner.bannerPosition().x, -150.0f);  // it starts from the left again
            }
        }
        previous = banner.state();
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(points, (std::vector<std::string>{"10", "50", "100"}));
    EXPECT_NEAR(starts[1] - starts[0], 2.5, 0.1);
    EXPECT_NEAR(starts[2] - starts[1], 2.5, 0.1);
    EXPECT_EQ(banner.state(), AchievementNotification::kBannerIdle);
    EXPECT_FLOAT_EQ(banner.bannerPosition().x, -163.0f);
}

TEST_F(BannerTest, AnUnlockDuringTheSlideOutWaitsUntilTheBannerIsGone) {
    AchievementNotification banner(scene.get(), sheet.get());
    banner.showNotification("ACH_1.png", "first", 10);
    banner.tick(0.6f);
    banner.tick(1.6f);
    banner.tick(0.1f);
    ASSERT_EQ(banner.state(), AchievementNotification::kBannerSlideOut);
    banner.showNotification("ACH_3.png", "second", 100);
    float lowest = 1000.0f;
    while (banner.state() == AchievementNotification::kBannerSlideOut) {
        banner.tick(kDt);
        // The tick that ends the slide-out is measured too: the banner must reach -163 with the
        // first title still on it, and the second notification starts only on the next tick.
        lowest = std::min(lowest, banner.bannerPosition().x);
        EXPECT_EQ(banner.m_pTitle->string(), "first");
    }
    EXPECT_FLOAT_EQ(lowest, -163.0f);
    banner.tick(kDt);
    EXPECT_EQ(banner.state(), AchievementNotification::kBannerSlideIn);
    EXPECT_EQ(banner.m_pTitle->string(), "second");
}

TEST_F(BannerTest, AMissingIconFrameShowsTheBannerWithoutAnIcon) {
    AchievementNotification banner(scene.get(), sheet.get());
    // The fixture loaded no such frame. The icon is dropped, while text and timing go on as usual.
    banner.showNotification("ACH_99.png", "no icon", 5);
    banner.tick(0.6f);
    EXPECT_FALSE(banner.m_pIcon);
    EXPECT_EQ(banner.m_pTitle->string(), "no icon");
    EXPECT_EQ(banner.state(), AchievementNotification::kBannerShow);
    // The old icon left the sheet.
    for (const auto& child : sheet->children()) EXPECT_EQ(child.get(), banner.m_pBanner.get());
}

}  // namespace
