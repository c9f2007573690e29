// Images are checked before they are decoded, and a name that failed is
// remembered: tried and logged once until the cache is reloaded.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/BitmapLabel.h"
#include "engine/ImageFile.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "support/HeadlessStage.h"
#include "support/TestSupport.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Works bit by bit with the reflected polynomial, starting from all ones and inverting the end
// result, which is the checksum PNG puts after each chunk.
std::uint32_t crc32(const unsigned char* data, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        // The subtraction turns the low bit into a mask: 1 gives all ones and applies the
        // polynomial, 0 gives zero and leaves only the shift.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the highest byte first, the order PNG uses for its numbers: 64 becomes 0, 0, 0, 64.
void put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// The length counts the data alone, while the checksum covers the type and the data; start is
// therefore taken after the length has been written. The type must be at least four characters
// long, since exactly four are copied.
void putChunk(Bytes& out, const char* type, const Bytes& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

// A well-formed 74-byte PNG (checksums right) whose header claims the given
// size, with one stored zlib block of six bytes for its pixels: a decoder
// that believes the header allocates the whole picture before it finds out.
Bytes pngClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    putChunk(png, "IHDR", ihdr);
    // The same 17 bytes go in whatever size is claimed, so the file stays at 8 + 25 + 29 + 12 = 74
    // bytes even when the header speaks of billions of pixels.
    putChunk(png, "IDAT", {0x78, 0x01, 0x01, 0x06, 0x00, 0xF9, 0xFF, 0, 0, 0, 0, 0, 0, 0x00, 0x06, 0x00, 0x01});
    putChunk(png, "IEND", {});
    return png;
}

// Replaces what the file held before. A path that cannot be opened also comes back as false,
// because the failed open leaves the stream in its error state.
bool writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A file that cannot be opened gives an empty result rather than an error, so callers have to
// check the size.
Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The seed is fixed, so every run gets the same bytes. The unsigned arithmetic wraps by
// definition, and bits 16 to 23 are taken because the lowest bits of such a generator repeat
// quickly. The first byte comes out as 0xDC, which already differs from the 0x89 a PNG starts
// with.
Bytes garbage(std::size_t size) {
    Bytes out(size);
    std::uint32_t x = 12345;
    for (auto& b : out) b = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 16);
    return out;
}

TEST(ImageFile, TheSizeAPngHeaderClaimsIsCheckedAgainstTheLimits) {
    struct Case {
        std::uint32_t width, height;
        bool accepted;
    };
    // Two limits apply: 8192 on a side, and 64 MiB at four bytes a pixel. 8192 x 2049 is one 32
    // KiB row too many, 4097 x 4096 fails by area though both sides fit, and 8193 x 1 fails by its
    // side alone. The last pair's pixel count would wrap to 1 in 32 bits.
    const Case cases[] = {
        {1, 1, true},        {984, 2772, true},     {4096, 4096, true},    {8192, 2048, true},  // 64 MiB exactly
        {8192, 2049, false}, {4097, 4096, false},   {8193, 1, false},      {1, 8193, false},
        {8192, 8192, false}, {16384, 16384, false}, {65535, 65535, false}, {0x7FFFFFFF, 0x7FFFFFFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const Bytes png = pngClaiming(c.width, c.height);
        ASSERT_EQ(png.size(), 74u);
        qe::ImageSize size;
        std::string error;
        // Reading succeeds even for the sizes that are refused: the header is well formed, and
        // judging the size is left to imageSizeProblem.
        ASSERT_TRUE(qe::readPngSize(png.data(), png.size(), size, error)) << error;
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        EXPECT_EQ(qe::imageSizeProblem(size).empty(), c.accepted) << qe::imageSizeProblem(size);
    }
}

TEST(ImageFile, HeadersThatAreNotAPngImageHeaderAreRefused) {
    const Bytes good = pngClaiming(64, 64);
    // Patches a copy at a byte offset: 8 is the header chunk's length, 12 its type, 16 the width
    // and 20 the height. The checksum is not worked out again, so the expected errors have to be
    // found without relying on it.
    auto with = [&](std::size_t at, const Bytes& patch) {
        Bytes out = good;
        for (std::size_t i = 0; i < patch.size(); ++i) out.at(at + i) = patch[i];
        return out;
    };
    struct Case {
        const char* label;
        Bytes bytes;
        const char* error;
    };
    // The height ends at byte 24, so a cut at 23 is the longest header that still lacks part of
    // the size. A height starting with 0x80 is 2147483648, one more than the largest value PNG
    // allows.
    const Case cases[] = {
        {"empty", {}, "not a PNG image"},
        {"signature cut short", Bytes(good.begin(), good.begin() + 5), "not a PNG image"},
        {"a BMP", with(0, {'B', 'M'}), "not a PNG image"},
        {"signature only", Bytes(good.begin(), good.begin() + 8), "damaged PNG header (no image header chunk first)"},
        {"header cut short", Bytes(good.begin(), good.begin() + 23),
         "damaged PNG header (no image header chunk first)"},
        {"another chunk first", with(12, {'I', 'D', 'A', 'T'}), "damaged PNG header (no image header chunk first)"},
        {"wrong header length", with(8, {0, 0, 0, 12}), "damaged PNG header (no image header chunk first)"},
        {"zero wide", with(16, {0, 0, 0, 0}), "damaged PNG header (0 x 64 pixels)"},
        {"over 2^31 high", with(20, {0x80, 0, 0, 0}), "damaged PNG header (64 x 2147483648 pixels)"},
    };
    for (const Case& c : cases) {
        qe::ImageSize size;
        std::string error;
        // The first case passes no bytes at all, and its data pointer may be null, so the reader
        // has to look at the length before the bytes.
        EXPECT_FALSE(qe::readPngSize(c.bytes.data(), c.bytes.size(), size, error)) << c.label;
        EXPECT_EQ(error, c.error) << c.label;
    }
}

// Gives each test a folder with one good image and three damaged ones. No missing.png is written,
// so that name stands for a file that does not exist.
class ImageLoading : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = qt::makeTempDirectory("images");
        ASSERT_TRUE(qt::writeSolidPng(m_dir + "/good.png", 64, 32, {255, 0, 0, 255}));
        const Bytes good = readBytes(m_dir + "/good.png");
        // An unreadable good.png would come back empty and make truncated.png an empty file, which
        // is a different failure from a picture cut in half.
        ASSERT_GT(good.size(), 40u);
        ASSERT_TRUE(writeBytes(m_dir + "/huge.png", pngClaiming(65535, 65535)));
        ASSERT_TRUE(writeBytes(m_dir + "/garbage.png", garbage(600)));
        ASSERT_TRUE(writeBytes(m_dir + "/truncated.png", Bytes(good.begin(), good.begin() + good.size() / 2)));
    }
    std::string path(const std::string& name) const { return m_dir + "/" + name; }

    // Being a member, the stage is built before SetUp runs and stays until the test body is over,
    // so textures are loaded and used while it exists.
    qt::HeadlessStage m_stage;
    std::string m_dir;
};

// Each damaged file as the cache sees it, synchronously and asynchronously,
// and what the one log line says about it.
struct Damaged {
    const char* name;
    const char* said;
};
// The order matters: the asynchronous test expects its answers and its log lines in this same
// order.
const Damaged kDamaged[] = {
    {"huge.png", "it claims 65535 x 65535 pixels, over the limit of 8192 x 8192 and 64 MiB"},
    {"garbage.png", "not a PNG image"},
    {"truncated.png", "Cannot decode image"},
    {"missing.png", "Image not found: "},
};

TEST_F(ImageLoading, ADamagedImageIsRefusedLoggedOnceAndNotTriedAgainUntilAReload) {
    qe::TextureCache* cache = qe::TextureCache::inst();
    for (const Damaged& d : kDamaged) {
        SCOPED_TRACE(d.name);
        qt::LogCapture log;
        // The first try reads the file and logs; the other four must be answered from the
        // remembered failure.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(cache->addImage(path(d.name)), nullptr);
        int answers = 0;
        for (int i = 0; i < 3; ++i) {
            cache->addImageAsync(path(d.name), nullptr, [&](qe::Texture2D* texture) {
                EXPECT_EQ(texture, nullptr);
                ++answers;
            });
        }
        EXPECT_EQ(answers, 0);  // a remembered failure is still answered later, like any other
        // Waiting for all three answers also keeps the callbacks from running after the counter
        // they refer to is gone.
        ASSERT_TRUE(m_stage.framesUntil([&] { return answers == 3; }, 600));
        // Eight requests, five direct and three asynchronous, share this single line.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].message.find(d.said), std::string::npos) << log.lines()[0].message;
        EXPECT_NE(log.lines()[0].message.find(d.name), std::string::npos) << log.lines()[0].message;
        EXPECT_EQ(log.lines()[0].priority, qe::LogPriority::Warn);

        // Mended on disk: still refused (not re-read) until the cache reloads.
        ASSERT_TRUE(qt::writeSolidPng(path(d.name), 16, 16, {0, 255, 0, 255}));
        EXPECT_EQ(cache->addImage(path(d.name)), nullptr);
        // The reload clears the remembered failure, so the next request reads the mended 16 x 16
        // file.
        cache->reloadAllTextures();
        qe::Texture2D* texture = cache->addImage(path(d.name));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->pixelsWide(), 16);
    }
}

TEST_F(ImageLoading, AnAsynchronousLoadChecksTheImageAsASynchronousOneDoes) {
    qt::LogCapture log;
    std::vector<std::string> answers;
    for (const Damaged& d : kDamaged) {
        // d is captured by value because the callback runs after the loop step that named it has
        // ended.
        qe::TextureCache::inst()->addImageAsync(path(d.name), nullptr, [&, d](qe::Texture2D* texture) {
            answers.push_back(std::string(d.name) + (texture ? " loaded" : " failed"));
        });
    }
    ASSERT_TRUE(m_stage.framesUntil([&] { return answers.size() == std::size(kDamaged); }, 600));
    EXPECT_EQ(answers, (std::vector<std::string>{"huge.png failed", "garbage.png failed", "truncated.png failed",
                                                 "missing.png failed"}));
    ASSERT_EQ(log.lines().size(), std::size(kDamaged));
    for (size_t i = 0; i < std::size(kDamaged); ++i)
        EXPECT_NE(log.lines()[i].message.find(kDamaged[i].said), std::string::npos) << log.lines()[i].message;
    for (const Damaged& d : kDamaged) EXPECT_TRUE(qe::TextureCache::inst()->hasFailed(path(d.name))) << d.name;
}

TEST_F(ImageLoading, ATextureWhoseFileWasDamagedSinceKeepsItsPictureOnReload) {
    qe::Texture2D* texture = qe::TextureCache::inst()->addImage(path("good.png"));
    ASSERT_NE(texture, nullptr);
    // Only the file changes here; the texture has its 64 x 32 picture already and must refuse the
    // new header without giving that up.
    ASSERT_TRUE(writeBytes(path("good.png"), pngClaiming(65535, 65535)));
    qt::LogCapture log;
    EXPECT_FALSE(texture->reload());
    EXPECT_TRUE(log.containsSubstring("it claims 65535 x 65535 pixels"));
    EXPECT_EQ(texture->pixelsWide(), 64);
    EXPECT_NE(texture->nativeTexture(), nullptr);
}

TEST_F(ImageLoading, AFontWithAGarbagePageReadsThePageOnceForAnyNumberOfLabels) {
    std::ofstream(path("Paged.fnt"))
        << "info face=\"Paged\" size=16\ncommon lineHeight=16 base=12 scaleW=64 scaleH=64 pages=1\n"
           "page id=0 file=\"garbage.png\"\nchars count=1\n"
           "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0\n";
    qt::LogCapture log;
    // The labels themselves are not looked at. Each one needs the font's only page for its letter
    // A (id 65), so without a remembered failure the page would be tried up to twenty times.
    for (int i = 0; i < 20; ++i) qe::BitmapLabel::create("AAA", path("Paged.fnt"));
    int pageLines = 0;
    // Adds one for each line that names the page file, whatever its wording, so a second complaint
    // phrased differently would be counted too.
    for (const auto& line : log.lines()) pageLines += line.message.find(path("garbage.png")) != std::string::npos;
    EXPECT_EQ(pageLines, 1);
    EXPECT_TRUE(log.contains("Cannot decode image " + path("garbage.png") + ": not a PNG image"));
}

TEST(SpriteFrameCache, AMissingFrameIsLoggedOncePerNameUntilTheCacheIsEmptied) {
    qe::SpriteFrameCache* cache = qe::SpriteFrameCache::inst();
    qt::LogCapture log;
    // A hundred failed lookups, half directly and half through creating a sprite, must leave just
    // one line per name.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(cache->spriteFrameByName("Absent_0.png"), nullptr);
        EXPECT_EQ(qe::Sprite::createWithSpriteFrameName("Absent_1.png"), nullptr);
    }
    EXPECT_EQ(log.count("Sprite frame not found: Absent_0.png"), 1);
    EXPECT_EQ(log.count("Sprite frame not found: Absent_1.png"), 1);
    EXPECT_EQ(log.lines().size(), 2u);

    // Emptying the cache also forgets which names were missing, so the next failed lookup is
    // logged again and the count goes from 1 to 2.
    cache->removeAllSpriteFrames();
    EXPECT_EQ(cache->spriteFrameByName("Absent_0.png"), nullptr);
    EXPECT_EQ(log.count("Sprite frame not found: Absent_0.png"), 2);
}

}  // namespace
