// Which face of the label font a label draws from: the outline-free face for
// dark text, the large face for text drawn past the base face's size, and the
// base face whenever a sibling is missing or lacks a glyph of the text.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/BitmapLabel.h"
#include "engine/FontAtlas.h"
#include "engine/Layer.h"
#include "engine/Resources.h"
#include "support/HeadlessStage.h"
#include "support/TestSupport.h"

namespace {

using Face = qe::BitmapLabel::Face;

TEST(LabelFaces, DarkTextAndLargeTextPickTheirFaces) {
    struct Case {
        float scale;
        qe::Color3B colour;
        Face face;
    };
    const Case cases[] = {
        {1.0f, {255, 255, 255}, Face::Base}, {1.0f, {0, 0, 0}, Face::Dark},
        {0.6f, {0, 0, 0}, Face::Dark},       {1.0f, {255, 0, 0}, Face::Base},  // red reads with its outline
        {1.04f, {255, 255, 0}, Face::Base},  {3.0f, {255, 255, 255}, Face::Large},
        {1.5f, {0, 0, 0}, Face::Large},      {5.0f, {255, 255, 255}, Face::Large},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qe::BitmapLabel::faceFor(c.scale, c.colour), c.face)
            << c.scale << " (" << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b) << ")";
}

struct Drawn {
    Face face;
    qe::Size size;
};

// Draws one label at `scale` in `colour` on a stage and tells what it used.
Drawn drawLabel(qt::HeadlessStage& stage, const std::string& text, float scale, qe::Color3B colour,
                const std::string& font = "MoxaOnePage.fnt") {
    qe::Layer* layer = qe::Layer::create();
    qe::BitmapLabel* label = qe::BitmapLabel::create(text, font);
    label->setPosition(240, 160);
    label->setScale(scale);
    label->setColor(colour);
    layer->addChild(label);
    stage.renderer().beginFrame();
    layer->visit(stage.renderer(), qe::AffineTransform::identity());
    stage.renderer().endFrame();
    return {label->drawnFace(), label->contentSize()};
}

TEST(LabelFaces, TheShippedFaceDrawsAndMeasuresAsTheBaseFace) {
    qt::HeadlessStage stage;
    const qe::Size base = drawLabel(stage, "SMASH! +1,234", 1.0f, {255, 255, 255}).size;
    ASSERT_GT(base.width, 0.0f);
    const Drawn large = drawLabel(stage, "SMASH! +1,234", 5.0f, {255, 255, 255});
    EXPECT_EQ(large.face, Face::Large);
    EXPECT_EQ(large.size, base);
    const Drawn dark = drawLabel(stage, "SMASH! +1,234", 0.7f, {0, 0, 0});
    EXPECT_EQ(dark.face, Face::Dark);
    EXPECT_EQ(dark.size, base);
    // A glyph the large face does not hold (a Korean phrase never shown
    // large): the whole text comes from the base face.
    EXPECT_EQ(drawLabel(stage, "\xC6\xA5", 3.0f, {255, 255, 255}).face, Face::Base);
}

TEST(LabelFaces, AFontWithoutSiblingsDrawsFromItselfQuietly) {
    qt::HeadlessStage stage;
    const std::string dir = qt::makeTempDirectory("faces");
    ASSERT_TRUE(qt::writeSolidPng(dir + "/solo.png", 16, 16, {255, 255, 255, 255}));
    std::ofstream(dir + "/solo.fnt") << "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1\n"
                                        "page id=0 file=\"solo.png\"\n"
                                        "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n";
    qt::LogCapture log;
    EXPECT_EQ(drawLabel(stage, "AA", 4.0f, {255, 255, 255}, dir + "/solo.fnt").face, Face::Base);
    EXPECT_EQ(drawLabel(stage, "AA", 1.0f, {0, 0, 0}, dir + "/solo.fnt").face, Face::Base);
    EXPECT_FALSE(log.containsSubstring("solo_"));  // no sibling is reported missing
}

}  // namespace
