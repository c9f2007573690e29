// The HUD flash, the scrolling background, floating texts and the tag
// popup pool.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "entities/BackgroundScroller.h"
#include "entities/Hud.h"
#include "entities/PopupPool.h"
#include "entities/TagDisplayCache.h"
#include "entities/TextPopup.h"
#include "support/PlayfieldFixture.h"

using namespace qov;

namespace {

using EffectsTest = pf::PlayfieldTest;

// --- HUD

TEST_F(EffectsTest, HudSitsInTheMiddleInItsRestColour) {
    // The guard has to stand before the Hud: the opacity is taken over while the Hud is made,
    // since 200 is read back below without a tick in between.
    pf::TuningGuard opacity(GameGlobal::inst().HudOpacity, 200);
    Hud hud(m_pScene);
    ASSERT_NE(hud.m_pSprite, nullptr);
    EXPECT_EQ(hud.m_pSprite->parent(), m_pScene);
    EXPECT_EQ(hud.m_pSprite->zOrder(), 1);
    EXPECT_EQ(hud.m_pSprite->position(), qe::Point(240.0f, 160.0f));
    EXPECT_EQ(hud.m_pSprite->opacity(), 200);
    EXPECT_EQ(hud.m_pSprite->color(), qe::Color3B(128, 128, 255));
    // A duration of zero is the resting state; only flash() sets one.
    EXPECT_EQ(hud.m_fFlashDuration, 0.0f);
}

// The colour follows the elapsed percentage of the duration: each channel moves a hundredth of its
// whole way per percent, and that product is cut toward zero before it is added to the start. The
// percentage is not capped at 100, so the tick that passes the end leaves a colour beyond the
// target, and that colour stays.
TEST_F(EffectsTest, HudFlashFadesFromStartToTargetAndMayOvershoot) {
    Hud hud(m_pScene);
    hud.flash({255, 64, 64}, {128, 128, 255}, 1.0f);
    EXPECT_EQ(hud.m_pSprite->color(), qe::Color3B(255, 64, 64));
    const struct {
        // Length of this tick alone. The rows add up on one Hud, so the second stands at 1.2 s of
        // a 1 s flash: red 255 - 152 = 103, green 64 + 76 = 140, while blue would be 64 + 229 =
        // 293 and is held at 255.
        float dt;
        qe::Color3B colour;
    } steps[] = {
        // 50 %: 255 + trunc(-1.27 * 50), 64 + trunc(0.64 * 50), 64 + trunc(1.91 * 50)
        {0.5f, {192, 96, 159}},
        // 120 %: past the target by a fifth of the way, inside the byte range
        {0.7f, {103, 140, 255}},
        {0.5f, {103, 140, 255}},  // over: no further change
    };
    for (const auto& s : steps) {
        hud.tick(s.dt);
        EXPECT_EQ(hud.m_pSprite->color(), s.colour) << s.dt;
    }
}

// No percentage can be formed of a zero duration, so ticks must leave both the colour and the
// flash clock alone.
TEST_F(EffectsTest, HudFlashOfNoDurationKeepsItsStartColour) {
    Hud hud(m_pScene);
    hud.flash({10, 20, 30}, {200, 200, 200}, 0.0f);
    for (int i = 0; i < 5; ++i) hud.tick(0.25f);
    EXPECT_EQ(hud.m_pSprite->color(), qe::Color3B(10, 20, 30));
    EXPECT_EQ(hud.m_fFlashTime, 0.0f);
}

TEST_F(EffectsTest, HudClampsChannelsToTheByteRange) {
    Hud hud(m_pScene);
    // Red gains and green loses 0.05 per percent. Without the clamp, 300 % would give 265 and -10,
    // which wrap to 9 and 246 when stored as bytes.
    hud.flash({250, 5, 0}, {255, 0, 0}, 1.0f);
    hud.tick(3.0f);  // 300 %: 250 + 15 and 5 - 15 held at the ends
    EXPECT_EQ(hud.m_pSprite->color(), qe::Color3B(255, 0, 0));
}

// --- Background

TEST_F(EffectsTest, BackgroundTilesScrollDownAndWrapKeepingTheirOvershoot) {
    // At 64 px/s the frames used here move the tiles by whole pixels (0.5 s is 32, 0.75 s is 48,
    // 0.015625 s is 1), so no rounding enters and the positions can be compared exactly.
    pf::TuningGuard speed(GameGlobal::inst().BgScrollSpeed, 64.0f);
    pf::TuningGuard opacity(GameGlobal::inst().BgOpacity, 96);
    BackgroundScroller bg(m_pScene);
    ASSERT_NE(bg.m_pTileA, nullptr);
    ASSERT_NE(bg.m_pTileB, nullptr);
    // Positions are tile centres. With a height of 640, tile A spans 0 to 640 and tile B 640 to
    // 1280, so they meet without a gap.
    EXPECT_EQ(bg.m_pTileA->position(), qe::Point(240.0f, 320.0f));
    EXPECT_EQ(bg.m_pTileB->position(), qe::Point(240.0f, 960.0f));
    EXPECT_EQ(bg.m_pTileA->opacity(), 96);
    EXPECT_EQ(bg.m_pTileA->zOrder(), 0);
    EXPECT_EQ(bg.m_pTileA->contentSize().height, 640.0f);  // 2H: the pair covers the screen

    // Seconds of scrolling at 64 px/s in frames of at most `frame` seconds,
    // and where the tiles are then: -H itself stays; a tile past it goes 2H
    // above the other, keeping what it overshot; after 4H both are home.
    const struct {
        float seconds;
        float frame;
        // At 10 s tile A has moved 640 px to -320 and stays there; one pixel later it would be at
        // -321 and goes to 319 + 640 = 959 instead. At 20 s tile B has come down 1280 px as well,
        // but that completes the cycle, so it is back at 960 and not at -320.
        float a;
        float b;
    } cases[] = {
        {0.5f, 0.5f, 288.0f, 928.0f},  {10.0f, 0.5f, -320.0f, 320.0f}, {10.015625f, 0.5f, 959.0f, 319.0f},
        {15.0f, 0.75f, 640.0f, 0.0f},  {20.0f, 0.5f, 320.0f, 960.0f},  {20.015625f, 0.5f, 319.0f, 959.0f},
        {40.5f, 0.5f, 288.0f, 928.0f}, {40.5f, 40.5f, 288.0f, 928.0f},  // one long stall: the same place
    };
    for (const auto& c : cases) {
        BackgroundScroller fresh(m_pScene);
        // The last frame is cut to what is left, so the total is exactly c.seconds. The single
        // 40.5 s frame scrolls 2592 px, two whole cycles of 1280 and 32 more, so wrapping once per
        // tick would not be enough.
        for (float left = c.seconds; left > 0.0f; left -= std::min(left, c.frame)) fresh.tick(std::min(left, c.frame));
        EXPECT_EQ(fresh.m_pTileA->position(), qe::Point(240.0f, c.a)) << c.seconds << " s, " << c.frame << " s frames";
        EXPECT_EQ(fresh.m_pTileB->position(), qe::Point(240.0f, c.b)) << c.seconds << " s, " << c.frame << " s frames";
    }

    bg.SetColour({255, 0, 0});
    EXPECT_EQ(bg.m_pTileA->color(), qe::Color3B(255, 0, 0));
    EXPECT_EQ(bg.m_pTileB->color(), qe::Color3B(255, 0, 0));
}

// The band players saw: under uneven frame times the tiles drifted apart.
// They must lie exactly 2H apart after every frame, the lower one covering
// the bottom of the screen, and still scroll at the set speed.
TEST_F(EffectsTest, BackgroundTilesStayExactlyTwoHeightsApartUnderJitteryFrames) {
    const float speed = GameGlobal::inst().BgScrollSpeed.m_fValue;
    // At speed zero the tiles would keep their distance without ever wrapping, and the run would
    // prove nothing.
    ASSERT_GT(speed, 0.0f);
    const float h = 320.0f;
    BackgroundScroller bg(m_pScene);
    ASSERT_NE(bg.m_pTileA, nullptr);
    ASSERT_NE(bg.m_pTileB, nullptr);

    // A fixed seed repeats the same run of frame times, so a failing frame number can be found
    // again.
    std::mt19937 random(20261225u);
    std::uniform_real_distribution<float> step(0.005f, 0.05f);
    // One frame in 200 on average is a 0.25 s stall; the others last 5 to 50 ms.
    std::uniform_int_distribution<int> stall(0, 199);
    // Summed in double so that rounding in this count stays far below the 0.01 px allowed, even
    // after 100,000 frames.
    double scrolled = 0.0;  // the test's own count, in pixels
    int failures = 0;
    for (int frame = 0; frame < 100000 && failures < 5; ++frame) {
        const float dt = stall(random) == 0 ? 0.25f : step(random);
        bg.tick(dt);
        scrolled += static_cast<double>(dt) * speed;

        const float a = bg.m_pTileA->position().y;
        const float b = bg.m_pTileB->position().y;
        const float lower = std::min(a, b);
        // The gap is compared without tolerance. A lower centre between -H and H means that tile
        // reaches from y = 0 or below up to y = 0 or above; at -H its top edge lies exactly on the
        // bottom of the screen.
        const bool ok = std::max(a, b) - lower == 2.0f * h && lower >= -h && lower <= h;
        // Where the lower tile should be: H less the scroll, modulo 2H.
        const double expected = h - std::fmod(scrolled, 2.0 * h);
        // Near a wrap the two values may fall on different sides of it: -319.999 against 320
        // differs by almost 640, yet is the same place. The remainder folds that to 0.001.
        const double off = std::fabs(std::remainder(lower - expected, 2.0 * h));
        if (!ok || off > 0.01) {
            ++failures;
            ADD_FAILURE() << "frame " << frame << ": tiles at " << a << " and " << b << ", lower one expected at "
                          << expected;
        }
    }
}

// --- Text popups

TEST_F(EffectsTest, PopupShortLivedFinishesOnFirstTick) {
    // The lifetime is the duration less 0.3 s, so these three come to zero or less and the first
    // tick already reports the end.
    for (float duration : {0.3f, 0.2f, 0.0f}) {
        TextPopup popup(m_pScene, {100.0f, 100.0f}, "x", duration, {255, 255, 255}, 1.0f, 2.0f, 0.0f, 11, false);
        EXPECT_FALSE(popup.tick(kStep)) << duration;
    }
}

TEST_F(EffectsTest, PopupWaitsRisesScalesAndFades) {
    // The delay counts within the lifetime: of 1.2 s the first 0.5 are spent waiting, which leaves
    // 0.7 s of movement. The fade and the scaling are still measured against the full 1.2 s, so
    // they stop part of the way.
    TextPopup popup(m_pScene, {100.0f, 100.0f}, "Chain", 1.5f, {255, 255, 0}, 1.0f, 2.0f, 0.5f, 11, false);
    ASSERT_NE(popup.m_pLabel, nullptr);
    EXPECT_EQ(popup.m_pLabel->parent(), m_pScene);
    EXPECT_EQ(popup.m_pLabel->zOrder(), 11);
    EXPECT_EQ(popup.m_pLabel->string(), "Chain");
    EXPECT_EQ(popup.m_pLabel->color(), qe::Color3B(255, 255, 0));
    EXPECT_EQ(popup.m_pLabel->opacity(), 0);  // hidden through its delay
    EXPECT_FLOAT_EQ(popup.m_fLifetime, 1.2f);

    int frames = 0;
    int moving = 0;
    while (popup.tick(0.05f)) {
        ++frames;
        const float elapsed = popup.m_fElapsed;
        if (elapsed > 0.5f) ++moving;
        // The margin leaves out the tick at 0.5 s, where the summed float may land on either side
        // of the delay.
        if (elapsed < 0.5f - 1e-4f) {
            EXPECT_EQ(popup.m_pLabel->opacity(), 0) << elapsed;
            EXPECT_FLOAT_EQ(popup.m_pLabel->position().y, 100.0f);
        }
        // Keeps a popup that never finishes from hanging the loop.
        ASSERT_LT(frames, 100);
    }
    // Finished at elapsed > 1.2 with t = 0.7 of 1.2: about 106, not 0.
    EXPECT_GT(popup.m_fElapsed, 1.2f);
    EXPECT_NEAR(popup.m_pLabel->opacity(), 106, 2);
    EXPECT_NEAR(popup.m_pLabel->scale(), 1.0f + 0.01f * 58.33f, 0.02f);
    // Each moving tick rises its whole dt x 20 px/s.
    EXPECT_GE(moving, 14);
    // The tick that returns false is not in the count and must not move the label either: 14 ticks
    // of 1 px end at 114.
    EXPECT_NEAR(popup.m_pLabel->position().y, 100.0f + static_cast<float>(moving) * 0.05f * 20.0f, 1e-3f);
}

TEST_F(EffectsTest, PopupFirstMovingStepFigures) {
    TextPopup popup(m_pScene, {50.0f, 200.0f}, "Sink", 1.3f, {255, 0, 0}, 2.0f, 1.0f, 0.0f, 11, true);
    EXPECT_EQ(popup.m_pLabel->opacity(), 255);  // no delay: opaque from the start
    EXPECT_TRUE(popup.tick(0.1f));
    // p = 0.1 / 1.0 x 100 = 10: opacity 255 - ceil(25.5), scale 2 - 0.1
    EXPECT_EQ(popup.m_pLabel->opacity(), 229);
    EXPECT_FLOAT_EQ(popup.m_pLabel->scale(), 1.9f);
    // Sinking is not rising turned round: the first 0.1 s takes 11 px here, where a rise at 20
    // px/s would take 2.
    EXPECT_FLOAT_EQ(popup.m_pLabel->position().y, 200.0f - 11.0f);
}

TEST_F(EffectsTest, DisabledPopupNeitherRunsNorFinishesAndResetStartsAgain) {
    TextPopup popup(m_pScene, {0.0f, 0.0f}, "t", 0.7f, {255, 255, 0}, 0.75f, 1.0f, 0.0f, 11, false);
    popup.setEnabled(false);
    EXPECT_FALSE(popup.m_pLabel->isVisible());
    // A disabled popup returns true, so an owner that drops popups on false keeps it. A hundred
    // steps are well past its 0.4 s life, yet its clock does not move.
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(popup.tick(kStep));
    EXPECT_EQ(popup.m_fElapsed, 0.0f);

    popup.reset({30.0f, 40.0f});
    popup.setEnabled(true);
    EXPECT_TRUE(popup.m_pLabel->isVisible());
    EXPECT_EQ(popup.m_pLabel->position(), qe::Point(30.0f, 40.0f));
    EXPECT_FLOAT_EQ(popup.m_pLabel->scale(), 0.75f);
    EXPECT_EQ(popup.m_pLabel->opacity(), 255);
    int frames = 0;
    while (popup.tick(kStep)) ++frames;
    // The end comes only once the elapsed time is past the lifetime, so float rounding decides
    // whether the tick at 0.4 s still counts; hence the allowance of one.
    EXPECT_NEAR(frames, 24, 1);  // 0.4 s at 60 frames a second

    // A popup that has run out can be used again: reset() sets its clock back to zero.
    popup.reset({0.0f, 0.0f});
    EXPECT_EQ(popup.m_fElapsed, 0.0f);
    EXPECT_TRUE(popup.tick(kStep));
}

TEST_F(EffectsTest, PopupTakesItsLabelAlong) {
    // A null text is accepted and still gets a label, which leaves the scene together with its
    // popup.
    auto popup = std::make_unique<TextPopup>(m_pScene, qe::Point(0.0f, 0.0f), nullptr, 1.0f, qe::Color3B(1, 2, 3), 1.0f,
                                             1.0f, 0.0f, 5, false);
    EXPECT_EQ(addedToScene(), 1u);
    popup.reset();
    EXPECT_EQ(addedToScene(), 0u);
}

// Wherever a popup is put, the whole text stays 8 points inside the
// 480 x 320 view while it rises or sinks; one that fits is not moved.
TEST_F(EffectsTest, PopupStartsWhereItsWholeWayStaysInsideTheView) {
    const struct {
        const char* what;
        qe::Point at;
        const char* text;
        float duration, startScale, endScale, delay;
        bool sink;
        // Whether the constructor must shift the popup from the place asked for. The shift happens
        // before the first tick, because it allows for the whole way and the growth to come.
        bool moved;
    } cases[] = {
        {"tag over a ship still above the top", {240, 335}, "TAG!", 0.7f, 0.75f, 1.0f, 0.0f, false, true},
        {"tag just under the top", {240, 305}, "TAG!", 0.7f, 0.75f, 1.0f, 0.0f, false, true},
        {"top left corner", {0, 320}, "TAG!", 0.7f, 0.75f, 1.0f, 0.0f, false, true},
        {"right edge, growing", {478, 150}, "Chain x12", 1.5f, 0.75f, 2.0f, 0.0f, false, true},
        {"delayed, rising", {240, 300}, "Repair", 1.5f, 0.75f, 2.0f, 0.8f, false, true},
        {"sinking from low down", {100, 40}, "+1,000", 1.5f, 1.2f, 0.2f, 0.0f, true, true},
        {"middle of the field", {240, 160}, "TAG!", 0.7f, 0.75f, 1.0f, 0.0f, false, false},
        {"wider than the view",
         {30, 160},
         "A TEXT FAR TOO LONG TO FIT ACROSS THE VIEW",
         1.0f,
         3.0f,
         3.0f,
         0.0f,
         false,
         true},
    };
    for (const auto& c : cases) {
        TextPopup popup(m_pScene, c.at, c.text, c.duration, {255, 255, 0}, c.startScale, c.endScale, c.delay, 11,
                        c.sink);
        ASSERT_NE(popup.m_pLabel, nullptr);
        const qe::Size size = popup.m_pLabel->contentSize();
        ASSERT_GT(size.height, 0.0f) << "no font: nothing to keep inside";
        EXPECT_EQ(popup.m_pLabel->position() != c.at, c.moved) << c.what;
        // The content size is unscaled, so it is taken at the larger of the two scales, as a popup
        // may grow or shrink. The room is 480 less 8 points on each side, 464.
        const bool fits = size.width * std::max(c.startScale, c.endScale) <= 480.0f - 16.0f;
        if (!fits) {
            EXPECT_EQ(popup.m_pLabel->position().x, 240.0f) << c.what;  // centred on the room there is
        }
        for (int frame = 0; popup.tick(kStep); ++frame) {
            ASSERT_LT(frame, 1000);
            const qe::Point p = popup.m_pLabel->position();
            const float halfW = size.width * popup.m_pLabel->scale() * 0.5f;
            const float halfH = size.height * popup.m_pLabel->scale() * 0.5f;
            if (fits) {
                EXPECT_GE(p.x - halfW, 8.0f - 1e-3f) << c.what << " frame " << frame;
                EXPECT_LE(p.x + halfW, 472.0f + 1e-3f) << c.what << " frame " << frame;
            }
            // The height is held to the margins even for the text that is too wide.
            EXPECT_GE(p.y - halfH, 8.0f - 1e-3f) << c.what << " frame " << frame;
            EXPECT_LE(p.y + halfH, 312.0f + 1e-3f) << c.what << " frame " << frame;
        }
    }
}

TEST_F(EffectsTest, TagPopupIsKeptInsideTheViewWhenReset) {
    // Made as the tag pool makes its popups, then lent to a ship.
    TextPopup tag(m_pScene, {0.0f, 0.0f}, "TAG!", 0.7f, {255, 255, 0}, 0.75f, 1.0f, 0.0f, 11, false);
    tag.setEnabled(false);
    const float halfH = tag.m_pLabel->contentSize().height * 0.5f;  // at its end scale, 1
    ASSERT_GT(halfH, 0.0f);
    tag.reset({240.0f, 340.0f});
    tag.setEnabled(true);
    // 0.4 s at 20 px/s: 8 points of rise, so it starts 8 + 8 + half its height under the top.
    EXPECT_NEAR(tag.m_pLabel->position().y, 320.0f - 16.0f - halfH, 1e-3f);
    EXPECT_EQ(tag.m_pLabel->position().x, 240.0f);
    // A place that fits is taken as given; nothing of the earlier shift carries over.
    tag.reset({240.0f, 100.0f});
    EXPECT_EQ(tag.m_pLabel->position(), qe::Point(240.0f, 100.0f));
}

// --- Tag popup pool

TEST_F(EffectsTest, TagPoolLendsLowestAddressFirstAndRunsDry) {
    // Set before the cache is made, which fills itself at once: a limit of three enemies gives six
    // popups.
    pf::TuningGuard enemies(GameGlobal::inst().MaxEnemies, 3);
    auto cache = std::make_unique<TagDisplayCache>(m_pScene);
    EXPECT_EQ(cache->m_sFree.size(), 6u);
    EXPECT_EQ(addedToScene(), 6u);
    for (TextPopup* p : cache->m_sFree) {
        EXPECT_FALSE(p->m_bEnabled);
        EXPECT_FALSE(p->m_pLabel->isVisible());
        EXPECT_FLOAT_EQ(p->m_fLifetime, 0.4f);
        EXPECT_EQ(p->m_pLabel->color(), qe::Color3B(255, 255, 0));
        EXPECT_FLOAT_EQ(p->m_fStartScale, 0.75f);
        EXPECT_EQ(p->m_pLabel->zOrder(), 11);
    }

    std::vector<TextPopup*> lent;
    // A null pointer is the pool's answer when nothing is free, and it ends this loop.
    while (TextPopup* p = cache->getInst()) {
        if (!lent.empty()) {
            EXPECT_LT(lent.back(), p);
        }
        lent.push_back(p);
    }
    EXPECT_EQ(lent.size(), 6u);
    EXPECT_EQ(cache->getInst(), nullptr);
    EXPECT_EQ(cache->m_sInUse.size(), 6u);

    EXPECT_FALSE(cache->returnInst(nullptr));
    EXPECT_EQ(cache->m_sFree.size(), 0u);
    EXPECT_TRUE(cache->returnInst(lent[3]));
    // Giving back a popup that is already free succeeds and changes neither set, so the counts
    // stay at one free and five in use.
    EXPECT_TRUE(cache->returnInst(lent[3]));  // twice: still once in the pool
    EXPECT_EQ(cache->m_sFree.size(), 1u);
    EXPECT_EQ(cache->m_sInUse.size(), 5u);
    EXPECT_EQ(cache->getInst(), lent[3]);

    // A popup the pool never lent stays out of it (it would be deleted twice).
    TextPopup stranger(m_pScene, {0.0f, 0.0f}, "s", 1.0f, {0, 0, 0}, 1.0f, 1.0f, 0.0f, 0, false);
    EXPECT_FALSE(cache->returnInst(&stranger));
    EXPECT_EQ(cache->m_sFree.count(&stranger), 0u);

    // All six popups are on loan at this point, and their labels still go: the cache owns what it
    // lends, so pointers from getInst() must not outlive it.
    cache.reset();
    EXPECT_EQ(addedToScene(), 1u);  // only the stranger's label
}

}  // namespace

// --- The game's popup pool

TEST_F(EffectsTest, APooledPopupShowsAndMovesExactlyAsANewOne) {
    const struct {
        const char* text;
        float duration, startScale, endScale, delay;
        int z;
        bool sink;
        qe::Point at;
    } cases[] = {
        {"Chain 12", 1.5f, 1.0f, 2.0f, 0.0f, 11, false, {240.0f, 160.0f}},
        {"Bonus", 1.5f, 1.2f, 0.2f, 0.8f, 9, true, {240.0f, 20.0f}},  // waits, sinks, held above the floor
        {"", 1.0f, 3.0f, 1.0f, 0.0f, 9, false, {470.0f, 315.0f}},     // nothing to show, at a corner
    };
    PopupPool pool;
    // With a single popup prepared, each row after the first runs in the one the row before has
    // used, so any text, scale, opacity or clock left over would show as a difference from the
    // fresh popup.
    pool.prepare(m_pScene, 1);
    for (const auto& c : cases) {
        TextPopup fresh(m_pScene, c.at, c.text, c.duration, {10, 20, 30}, c.startScale, c.endScale, c.delay, c.z,
                        c.sink);
        TextPopup* pooled =
            pool.show(c.at, c.text, c.duration, {10, 20, 30}, c.startScale, c.endScale, c.delay, c.z, c.sink);
        ASSERT_NE(pooled, nullptr);
        ASSERT_EQ(pool.size(), 1u);
        // The longest life here is 1.2 s, or about 72 frames, so 120 leave room for every row to
        // finish.
        for (int frame = 0; frame < 120; ++frame) {
            const qe::BitmapLabel* a = fresh.m_pLabel.get();
            const qe::BitmapLabel* b = pooled->m_pLabel.get();
            ASSERT_EQ(b->string(), a->string()) << c.text;
            ASSERT_EQ(b->zOrder(), a->zOrder());
            ASSERT_TRUE(b->isVisible());
            ASSERT_EQ(b->color(), a->color());
            ASSERT_EQ(b->opacity(), a->opacity()) << c.text << " frame " << frame;
            ASSERT_FLOAT_EQ(b->scale(), a->scale()) << c.text << " frame " << frame;
            ASSERT_FLOAT_EQ(b->position().x, a->position().x) << c.text << " frame " << frame;
            ASSERT_FLOAT_EQ(b->position().y, a->position().y) << c.text << " frame " << frame;
            // The fresh popup sets the expected end: the pool must let its own go on the very same
            // frame, neither earlier nor later.
            const bool running = fresh.tick(kStep);
            pool.tick(kStep);
            ASSERT_EQ(pool.size(), running ? 1u : 0u) << c.text << " frame " << frame;
            if (!running) break;
        }
        EXPECT_TRUE(pool.empty()) << c.text;
        EXPECT_FALSE(pooled->m_pLabel->isVisible()) << "a finished popup hides";
        EXPECT_EQ(pool.freeCount(), 1u);
    }
}

TEST_F(EffectsTest, PopupPoolReusesFinishedPopupsKeepsOrderAndGrowsWhenAllShow) {
    const size_t before = addedToScene();
    PopupPool pool;
    EXPECT_EQ(pool.show({100.0f, 100.0f}, "early", 1.0f, {255, 255, 255}, 1.0f, 1.0f, 0.0f, 9, false), nullptr)
        << "nothing to show in before the game has made its popups";
    pool.prepare(m_pScene, 2);
    EXPECT_EQ(addedToScene(), before + 2);
    EXPECT_EQ(pool.freeCount(), 2u);

    // Lives 0.2 s. Twelve steps of 1/60 s only reach that, and the thirteenth passes it, while the
    // other two have 1.2 s.
    TextPopup* shortOne = pool.show({100.0f, 100.0f}, "a", 0.5f, {255, 255, 255}, 1.0f, 1.0f, 0.0f, 9, false);
    TextPopup* longOne = pool.show({100.0f, 100.0f}, "b", 1.5f, {255, 255, 255}, 1.0f, 1.0f, 0.0f, 9, false);
    TextPopup* third = pool.show({100.0f, 100.0f}, "c", 1.5f, {255, 255, 255}, 1.0f, 1.0f, 0.0f, 9, false);
    EXPECT_EQ(addedToScene(), before + 3) << "all were showing: one more was made";
    // Iteration runs in the order in which the popups were shown.
    EXPECT_EQ(std::vector<TextPopup*>(pool.begin(), pool.end()), (std::vector<TextPopup*>{shortOne, longOne, third}));

    // 0.2 s of life: gone after 13 frames; the others keep their order.
    for (int frame = 0; frame < 13; ++frame) pool.tick(kStep);
    EXPECT_EQ(std::vector<TextPopup*>(pool.begin(), pool.end()), (std::vector<TextPopup*>{longOne, third}));
    EXPECT_FALSE(shortOne->m_pLabel->isVisible());

    // The free one comes back, drawn above the others of its z as a new one.
    TextPopup* again = pool.show({100.0f, 100.0f}, "d", 1.0f, {255, 255, 255}, 1.0f, 1.0f, 0.0f, 9, false);
    EXPECT_EQ(again, shortOne);
    EXPECT_EQ(addedToScene(), before + 3);
    EXPECT_EQ(again->m_pLabel->string(), "d");
    EXPECT_TRUE(again->m_pLabel->isVisible());
    const auto& drawn = m_pScene->children();
    // The position among the scene's children stands for the drawing order, as labels of equal z
    // are drawn in that sequence. A reused label therefore has to move behind those already
    // showing.
    const auto at = [&](const TextPopup* p) {
        return std::find_if(drawn.begin(), drawn.end(),
                            [&](const auto& child) { return child.get() == p->m_pLabel.get(); });
    };
    EXPECT_GT(at(again), at(third));

    // Popups still showing are dropped too, and their labels leave the scene, so the pointers held
    // above are no longer valid.
    pool.clear();
    EXPECT_TRUE(pool.empty());
    EXPECT_EQ(addedToScene(), before);
}
