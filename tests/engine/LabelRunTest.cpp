// On the software renderer a label drawn alike two frames running is drawn
// from then on as one kept picture of its glyphs: what lands in the frame
// must be what drawing it glyph by glyph gave.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "support/HeadlessStage.h"
#include "support/PixelCompare.h"

namespace {

using qt::largestChannelDifference;

std::vector<Uint32> pixels(const SDL_Surface* s) { return qt::surfacePixels(s); }

struct LabelStage {
    qt::HeadlessStage stage{960, 640};
    qe::BitmapLabel* label = nullptr;
    qe::BitmapLabel* twin = nullptr;  // drawn once in its place, glyph by glyph
    explicit LabelStage(const std::string& text) {
        qe::Scene* scene = qe::Scene::create();
        // A coloured ground, so that a fault in the kept picture's colour
        // or opacity shows.
        scene->addChild(qe::LayerColor::create({40, 90, 160, 255}), 0);
        label = qe::BitmapLabel::create(text, "MoxaOnePage.fnt");
        twin = qe::BitmapLabel::create(text, "MoxaOnePage.fnt");
        twin->setVisible(false);
        scene->addChild(label, 1);
        scene->addChild(twin, 1);
        qe::Director::inst()->runWithScene(scene);
    }
    // The frame as the label drawn glyph by glyph gives it: its twin, laid
    // out anew, drawn alone in its place.
    std::vector<Uint32> byGlyph() {
        twin->setString("");
        twin->setString(label->string());
        twin->setPosition(label->position());
        twin->setScale(label->scaleX());
        twin->setColor(label->color());
        twin->setOpacity(label->opacity());
        label->setVisible(false);
        twin->setVisible(true);
        stage.frames(1);
        EXPECT_EQ(stage.renderer().stats().runsDrawnWhole, 0);
        twin->setVisible(false);
        label->setVisible(true);
        return pixels(stage.surface());
    }
    int made = 0;
    int whole = 0;
    std::vector<Uint32> frame() {
        stage.frames(1);
        made += stage.renderer().stats().runsMade;
        whole += stage.renderer().stats().runsDrawnWhole;
        return pixels(stage.surface());
    }
};

}  // namespace

TEST(LabelRuns, ALabelDrawnFromItsKeptPictureLooksAsDrawnGlyphByGlyph) {
    struct Case {
        const char* name;
        float scale;  // 1: the base face at one pixel a pixel; past it, the large face shrunk
        qe::Color3B colour;
        std::uint8_t opacity;
        qe::Point at;
    };
    const Case cases[] = {
        {"plain", 1.0f, {255, 255, 255}, 255, {240.0f, 160.0f}},
        {"tinted, between pixels", 1.0f, {255, 255, 0}, 255, {200.3f, 101.7f}},
        {"faded, large face", 1.6f, {255, 255, 255}, 160, {240.0f, 160.0f}},
        {"tinted and faded, large face", 1.7f, {120, 255, 60}, 96, {131.6f, 222.2f}},
        {"dark face", 1.0f, {20, 20, 20}, 200, {240.0f, 160.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelStage s("Tagged! 519,880 Wq");
        s.label->setScale(c.scale);
        s.label->setColor(c.colour);
        s.label->setOpacity(c.opacity);
        s.label->setPosition(c.at);
        const std::vector<Uint32> byGlyph = s.frame();
        EXPECT_EQ(s.whole, 0);
        s.frame();  // the second frame alike makes the picture
        EXPECT_EQ(s.made, 1);
        const std::vector<Uint32> kept = s.frame();
        EXPECT_EQ(s.whole, 2);
        EXPECT_LE(largestChannelDifference(byGlyph, kept), 3);
        EXPECT_GT(largestChannelDifference(byGlyph, std::vector<Uint32>(byGlyph.size(), byGlyph[0])), 50);
    }
}

TEST(LabelRuns, AChangedOrMovedLabelIsNotDrawnFromAnOldPicture) {
    LabelStage s("x12");
    for (int i = 0; i < 3; ++i) s.frame();
    ASSERT_EQ(s.made, 1);
    // New text: glyph by glyph, then a picture of its own.
    s.label->setString("x13");
    const std::vector<Uint32> x13 = s.byGlyph();
    EXPECT_LE(largestChannelDifference(s.frame(), x13), 0);
    s.frame();
    EXPECT_EQ(s.made, 2);
    EXPECT_LE(largestChannelDifference(s.frame(), x13), 3);
    // Moved by fractions of a pixel, where its glyphs snap otherwise or
    // alike: never the old picture out of place.
    for (float dx : {0.25f, 0.3f, 0.2f, 0.5f}) {
        SCOPED_TRACE(dx);
        s.label->setPosition(s.label->position().x + dx, s.label->position().y + dx);
        const std::vector<Uint32> moved = s.byGlyph();
        for (int i = 0; i < 3; ++i) EXPECT_LE(largestChannelDifference(s.frame(), moved), 3);
    }
    // A faded, changing colour (a popup) never makes one.
    const int made = s.made;
    for (int i = 0; i < 6; ++i) {
        s.label->setOpacity(static_cast<std::uint8_t>(250 - 30 * i));
        s.frame();
    }
    EXPECT_EQ(s.made, made);
}
