/*
 * Checks that sprite frames and bitmap-font labels report their sizes in points while their sheets
 * and fonts are measured in pixels at twice that density, and that a missing or broken file gives
 * null, false or an empty label plus a log line. Each test opens a headless stage first and starts
 * its log capture before the call whose message it looks for. The frame cache is reached through
 * inst(), so the test of failed loads takes the count beforehand as its baseline instead of
 * expecting zero.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/BitmapLabel.h"
#include "engine/FontAtlas.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "support/HeadlessStage.h"
#include "support/TestSupport.h"

TEST(SpriteFrameCache, SheetFramesHitAndMiss) {
    qt::HeadlessStage stage;
    qt::LogCapture log;
    qe::SpriteFrameCache* cache = qe::SpriteFrameCache::inst();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("BlasterSheet.plist"));
    qe::SpriteFrame* frame = cache->spriteFrameByName("SPHERE_0_10x10.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->originalSize(), qe::Size(10, 10));  // points: the sheet is drawn at 2x
    qe::Sprite* ball = qe::Sprite::createWithSpriteFrameName("SPHERE_0_10x10.png");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->contentSize(), qe::Size(10, 10));

    // A miss gives null from the cache and from the sprite factory alike, so a caller has to check
    // the result before using it.
    EXPECT_EQ(cache->spriteFrameByName("SPHERE_9_10x10.png"), nullptr);
    EXPECT_EQ(qe::Sprite::createWithSpriteFrameName("SPHERE_9_10x10.png"), nullptr);
    EXPECT_TRUE(log.containsSubstring("SPHERE_9_10x10.png"));
}

TEST(SpriteFrameCache, MissingOrMalformedSheetIsLoggedAndAddsNothing) {
    qt::HeadlessStage stage;
    const std::string dir = qt::makeTempDirectory("sheets");
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the cache reads it.
    std::ofstream(dir + "/Broken.plist") << "<plist><dict><key>frames</key><dict><key>x.png</key>";
    qt::LogCapture log;
    qe::SpriteFrameCache* cache = qe::SpriteFrameCache::inst();
    const size_t before = cache->size();
    EXPECT_FALSE(cache->addSpriteFramesWithFile("NoSuchSheet.plist"));
    EXPECT_FALSE(cache->addSpriteFramesWithFile(dir + "/Broken.plist"));
    EXPECT_EQ(cache->size(), before);
    EXPECT_TRUE(log.containsSubstring("NoSuchSheet.plist"));
    EXPECT_TRUE(log.containsSubstring("Broken.plist"));
}

TEST(BitmapLabel, WidthIsTheLaidOutTextInPoints) {
    qt::HeadlessStage stage;
    const qe::FontAtlas* font = qe::FontAtlas::get("MoxaOnePage.fnt");
    ASSERT_NE(font, nullptr);
    qe::BitmapLabel* label = qe::BitmapLabel::create("1000", "MoxaOnePage.fnt");
    // Digits advance alike, so four of them are four advances wide (pixels at 2x).
    const int advance = font->glyph(U'0')->xAdvance;
    EXPECT_EQ(font->glyph(U'1')->xAdvance, advance);
    EXPECT_FLOAT_EQ(label->contentSize().width, 4 * advance / 2.0f);
    // The float divisor keeps a half point: a line height of 45 pixels gives 22.5.
    EXPECT_FLOAT_EQ(label->contentSize().height, font->lineHeight() / 2.0f);
    label->setString("10");
    EXPECT_FLOAT_EQ(label->contentSize().width, 2 * advance / 2.0f);
    label->setScale(0.5f);  // the scale leaves the content size alone
    EXPECT_FLOAT_EQ(label->contentSize().width, 2 * advance / 2.0f);
}

TEST(BitmapLabel, MissingFontShowsNothing) {
    qt::HeadlessStage stage;
    qt::LogCapture log;
    qe::BitmapLabel* label = qe::BitmapLabel::create("Hello", "NoSuchFont.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->hasFont());
    EXPECT_EQ(label->contentSize(), qe::Size(0, 0));
    label->setString("Still nothing");
    EXPECT_EQ(label->contentSize(), qe::Size(0, 0));
    int mentions = 0;
    // Each comparison adds 0 or 1, so this counts matching lines, from create() as well as from
    // setString().
    for (const auto& line : log.lines()) mentions += line.message.find("NoSuchFont.fnt") != std::string::npos;
    EXPECT_EQ(mentions, 1);  // logged once, not on every change of text
}
