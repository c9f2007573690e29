// The sheet reader's frame extraction, split out of the sprite-frame cache
// so the fuzzer can reach it without a texture: it must keep exactly the
// frames the cache keeps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/PropertyList.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "support/HeadlessStage.h"

namespace {

// A parse error is reported as a test failure with the parser's own message, but the root is
// returned all the same, so the calling test goes on.
qe::PlistValue parse(const std::string& xml) {
    qe::PlistValue root;
    std::string error;
    EXPECT_TRUE(qe::parsePropertyList(xml.data(), xml.size(), root, &error)) << error;
    return root;
}

}  // namespace

// Reads each sheet twice, once through the extraction alone and once through the cache, and
// compares the results frame by frame.
TEST(SheetFrames, ExtractionKeepsWhatTheCacheLoadsFromTheShippedSheets) {
    qt::HeadlessStage stage;
    qe::SpriteFrameCache* cache = qe::SpriteFrameCache::inst();
    for (const char* sheet : {"BlasterSheet.plist", "EnemySheet.plist", "Achievements.plist", "screenwipe.plist"}) {
        SCOPED_TRACE(sheet);
        qe::PlistValue root;
        ASSERT_TRUE(qe::readPropertyList(sheet, root));
        std::string textureName;
        ASSERT_TRUE(qe::sheetTextureName(root, sheet, textureName));
        // Taken from the shared texture cache, which the sprite-frame cache is expected to use
        // too. That is why the pointers can be compared below.
        qe::Texture2D* texture = qe::TextureCache::inst()->addImage(textureName);
        ASSERT_NE(texture, nullptr);
        std::vector<qe::SheetFrame> frames;
        // The result is the number of frames skipped, so 0 means all were kept. The texture's
        // pixel size is passed in because frames reaching outside it are dropped.
        EXPECT_EQ(qe::extractSheetFrames(root, texture->pixelsWide(), texture->pixelsHigh(), frames), 0);
        ASSERT_FALSE(frames.empty());

        // Emptied for every sheet, or the frames of the one before would be counted in size().
        cache->removeAllSpriteFrames();
        ASSERT_TRUE(cache->addSpriteFramesWithFile(sheet));
        EXPECT_EQ(cache->size(), frames.size());
        for (const qe::SheetFrame& frame : frames) {
            const qe::SpriteFrame* loaded = cache->findSpriteFrame(frame.name);
            ASSERT_NE(loaded, nullptr) << frame.name;
            EXPECT_EQ(loaded->texture(), texture);
            EXPECT_TRUE(loaded->rectInPixels() == frame.rect) << frame.name;
            // Extraction gives sizes in pixels while the cache answers in points, so at a scale of
            // 2 an original width of 20 becomes 10. The rectangles above are compared in pixels on
            // both sides.
            EXPECT_EQ(loaded->originalSize(), qe::Size(frame.originalSize.width / qe::kContentScale,
                                                       frame.originalSize.height / qe::kContentScale));
        }
    }
    // The cache is shared by the whole process, so no frames are left behind for later tests.
    cache->removeAllSpriteFrames();
}

TEST(SheetFrames, BadRotatedAndOutsideFramesAreSkipped) {
    const qe::PlistValue root = parse(R"(<plist><dict><key>frames</key><dict>
        <key>a.png</key><dict><key>frame</key><string>{{0,0},{8,4}}</string>
            <key>offset</key><string>{1,-1}</string><key>sourceSize</key><string>{10,6}</string></dict>
        <key>b.png</key><dict><key>frame</key><string>{{8,0},{8,8}}</string>
            <key>sourceSize</key><string>{4,4}</string></dict>
        <key>edge.png</key><dict><key>frame</key><string>{{60,28},{4,4}}</string></dict>
        <key>rotated.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>rotated</key><true/></dict>
        <key>outside.png</key><dict><key>frame</key><string>{{61,0},{4,4}}</string></dict>
        <key>half.png</key><dict><key>frame</key><string>{{0.5,0},{4,4}}</string></dict>
        <key>negative.png</key><dict><key>frame</key><string>{{-1,0},{4,4}}</string></dict>
        <key>empty.png</key><dict><key>frame</key><string>{{0,0},{0,4}}</string></dict>
        <key>text.png</key><string>{{0,0},{4,4}}</string>
        </dict></dict></plist>)");
    std::vector<qe::SheetFrame> frames;
    // On a 64 x 32 texture six of the nine entries go: one is rotated, one ends at 61 + 4 = 65,
    // one starts at half a pixel, one starts at -1, one has no width and one is a string instead
    // of a dictionary.
    EXPECT_EQ(qe::extractSheetFrames(root, 64, 32, frames), 6);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].name, "a.png");
    EXPECT_EQ(frames[0].offset, qe::Point(1, -1));
    EXPECT_EQ(frames[0].originalSize, qe::Size(10, 6));
    EXPECT_EQ(frames[1].name, "b.png");
    EXPECT_EQ(frames[1].originalSize, qe::Size(8, 8));  // smaller than its rectangle: the rectangle
    // An entry without an offset key gets a zero offset.
    EXPECT_EQ(frames[1].offset, qe::Point(0, 0));
    EXPECT_EQ(frames[2].name, "edge.png");
    // Touching the border is allowed: 60 + 4 is exactly 64, and 28 + 4 is exactly the height of
    // 32.
    EXPECT_EQ(frames[2].rect.x + frames[2].rect.w, 64);
}

// A relative name is looked for in the description's own directory and an absolute one is kept as
// it is. Without a name, the description's extension is replaced by .png, or .png is added if it
// has none.
TEST(SheetFrames, TextureNameSitsBesideTheDescription) {
    struct Case {
        const char* metadata;
        const char* plistName;
        const char* expected;
    } cases[] = {
        {"<key>textureFileName</key><string>Sheet.png</string>", "art/Sheet.plist", "art/Sheet.png"},
        {"<key>textureFileName</key><string>/abs/Sheet.png</string>", "art/Sheet.plist", "/abs/Sheet.png"},
        {"<key>textureFileName</key><string>Other.png</string>", "Sheet.plist", "Other.png"},
        {"", "art/Sheet.plist", "art/Sheet.png"},
        {"", "Sheet", "Sheet.png"},
    };
    for (const Case& c : cases) {
        const qe::PlistValue root =
            parse(std::string("<plist><dict><key>frames</key><dict/><key>metadata</key><dict>") + c.metadata +
                  "</dict></dict></plist>");
        std::string name;
        EXPECT_TRUE(qe::sheetTextureName(root, c.plistName, name));
        EXPECT_EQ(name, c.expected) << c.plistName << " " << c.metadata;
    }
    // Filled beforehand to show that a refusal, here because frames is an array and not a
    // dictionary, leaves the caller's string alone.
    std::string untouched = "kept";
    EXPECT_FALSE(
        qe::sheetTextureName(parse("<plist><dict><key>frames</key><array/></dict></plist>"), "a.plist", untouched));
    EXPECT_EQ(untouched, "kept");
}
