// Every frame and image the play field looks up is in the shipped art (the
// sheets the loading scene reads). Skipped while the art is not there.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/Resources.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "support/HeadlessStage.h"

namespace {

// A run of numbered frames, with both ends included: 0 to 4 stands for five names. A width of 0
// skips the check of the height as well.
struct Range {
    const char* format;
    int first;
    int last;
    float w;  // points the code expects (0: any)
    float h;
};

const Range kBlasterSheet[] = {
    {"Blaster_Idle_%d.png", 0, 4, 80, 40},       {"Blaster_Down1_Idle_%d.png", 0, 4, 80, 40},
    {"Blaster_Down2_Idle_%d.png", 0, 4, 80, 40}, {"Blaster_Down2_Trans_%d.png", 0, 4, 80, 40},
    {"COLLISION_ANIMATION_%d.png", 0, 4, 0, 0},  {"SHIELD_ANIMATION_0_%d.png", 0, 9, 0, 0},
    {"BLASTER_EXPL_%d.png", 0, 21, 0, 0},        {"SPHERE_%d_10x10.png", 0, 3, 10, 10},
    {"SPHERE_LIGHTNING_%d.png", 0, 4, 0, 0},
};

TEST(ArtNames, PlayFieldFramesAndImagesExist) {
    qt::HeadlessStage stage;
    // Look only at the shipped art, not at any test sheet.
    auto& resources = qe::Resources::inst();
    // The resource paths are shared by the whole process, so they are kept here and put back on
    // the way out, including when the test is skipped.
    const auto saved = resources.searchPaths();
    // The list is emptied first so that the defaults are not searched behind paths an earlier test
    // had set.
    resources.setSearchPaths({});
    resources.useDefaultSearchPaths("");
    if (!resources.exists("BlasterSheet.plist")) {
        resources.setSearchPaths(saved);
        GTEST_SKIP() << "BlasterSheet.plist is not in the assets yet";
    }
    auto* cache = qe::SpriteFrameCache::inst();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("BlasterSheet.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("EnemySheet.plist"));
    char name[128];
    for (const Range& r : kBlasterSheet) {
        for (int i = r.first; i <= r.last; ++i) {
            // The number replaces the %d, so the first range gives Blaster_Idle_0.png up to
            // Blaster_Idle_4.png.
            std::snprintf(name, sizeof name, r.format, i);
            qe::SpriteFrame* frame = cache->findSpriteFrame(name);
            // The name is printed because one loop checks many frames, and the pointer is used
            // just below.
            ASSERT_NE(frame, nullptr) << name;
            if (r.w > 0.0f) {
                EXPECT_EQ(frame->originalSize().width, r.w) << name;
                EXPECT_EQ(frame->originalSize().height, r.h) << name;
            }
        }
    }
    qe::SpriteFrame* bullet = cache->findSpriteFrame("WHITE_8X8_ENMY_BULLET.png");
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->originalSize().width, 8.0f);

    // Whole images are loaded as textures and not looked up in a sheet; their sizes are in points.
    const struct {
        const char* file;
        float w;
        float h;
    } images[] = {{"IN_GAME_HUD_EMPTY.png", 480, 320}, {"TILE_1.png", 480, 640}};
    for (const auto& image : images) {
        qe::Texture2D* texture = qe::TextureCache::inst()->addImage(image.file);
        ASSERT_NE(texture, nullptr) << image.file;
        EXPECT_EQ(texture->contentSize(), qe::Size(image.w, image.h)) << image.file;
    }
    EXPECT_TRUE(resources.exists("MoxaOnePage.fnt"));
    resources.setSearchPaths(saved);
}

}  // namespace
