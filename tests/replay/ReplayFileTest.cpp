// The replay's bytes: what is written reads back the same, time steps and
// touches stay exact, and anything damaged, cut short or from another
// format is refused with a reason.

#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "replay/ReplayFile.h"
#include "support/TestSupport.h"

using namespace qov;

namespace {

using replay::Replay;
using replay::ReplayWriter;
using replay::Step;

struct Written {
    std::string bytes;
    replay::Header header;
    replay::Trailer trailer;
};

// A small game: a setup completion, a run of fixed steps, a drag with a
// finger, a second finger, a background, a window-like step and a stall.
Written smallGame() {
    Written w;
    w.header.gameVersion = QUOVANA_VERSION;
    w.header.physicsBuild = replay::thisPhysicsBuild();
    w.header.platform = "web";
    w.header.seed = -12345;
    w.header.track = 3;
    w.header.language = "ge";
    w.header.startTime = 1767225600;
    w.header.lastTouchTime = 1.25f;
    w.header.enteredInFrame = true;
    w.header.entryDt = 1.0f / 60.0f;
    w.header.colourMade = true;
    ReplayWriter writer;
    writer.begin(w.header);
    // Comes before setupDone, so it must read back as a task step ahead of the setup step: the
    // "KS" that opens the expected order.
    writer.task("music:QOV_track1_layer1.ogg");
    writer.setupDone();
    // A hundred equal steps in a row come back as one step with a count of 100, not as a hundred
    // steps.
    for (int i = 0; i < 100; ++i) writer.frame(1.0f / 60.0f);
    qe::Touch a{1, {100.3f, 20.0f}, {}, {}};
    qe::TouchSet one;
    one.add(&a);
    writer.touches(qe::TouchPhase::Began, one);
    writer.frame(1.0f / 60.0f);
    // The repeated 90 is a move that goes nowhere. It must still be kept, as the reading test
    // counts four moves here. The set holds a pointer to `a`, so changing `a` changes what the
    // next call records.
    for (float x : {101.0f, 90.0f, 90.0f, 300.75f}) {
        a.location.x = x;
        writer.touches(qe::TouchPhase::Moved, one);
        writer.frame(replay::tickDt(133 + static_cast<int>(x) % 3));  // a window's steps: whole ticks
    }
    // This finger ends without ever having begun, at a point left of the view. The file keeps both
    // as given: the id and the negative x are checked after reading.
    qe::Touch b{2, {-5.0f, 400.0f}, {}, {}};
    qe::TouchSet two;
    two.add(&a);
    two.add(&b);
    writer.touches(qe::TouchPhase::Ended, two);
    writer.outside(qe::OutsideEvent::Background);
    writer.frame(0.25f);
    // Stands between two steps of the same length, which therefore stay two separate runs instead
    // of merging into one.
    writer.task("texture:Enemy.png");
    writer.frame(0.25f);
    // Larger than 32 bits can hold (4294967295), so a score cut to that width would not read back
    // equal.
    w.trailer.score = 9876543210ull;
    w.trailer.tags = 321;
    w.trailer.bestChain = 17;
    w.trailer.blasterX = 7.5f;
    w.trailer.blasterY = 1.0f;
    w.trailer.ballX = -0.001f;
    w.trailer.ballY = 3.25f;
    // Taken before finish, which writes the trailer. The count is 100 + 1 + 4 + 1 + 1 = 107.
    w.trailer.frames = writer.frames();
    w.bytes = writer.finish(w.trailer);
    return w;
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
    const Written w = smallGame();
    Replay r;
    std::string error;
    ASSERT_TRUE(replay::readReplay(w.bytes, r, error)) << error;
    EXPECT_EQ(r.header.physicsBuild, replay::thisPhysicsBuild());
    EXPECT_EQ(r.header.platform, "web");
    EXPECT_EQ(r.header.seed, -12345);
    EXPECT_EQ(r.header.track, 3);
    EXPECT_EQ(r.header.language, "ge");
    EXPECT_EQ(r.header.startTime, 1767225600);
    EXPECT_EQ(r.header.lastTouchTime, 1.25f);
    EXPECT_TRUE(r.header.enteredInFrame);
    EXPECT_TRUE(r.header.colourMade);
    EXPECT_EQ(r.trailer.score, 9876543210ull);
    EXPECT_EQ(r.trailer.bestChain, 17u);
    // Compared exactly, not nearly: -0.001 has no exact binary form, so equality holds only if the
    // very same float comes back.
    EXPECT_EQ(r.trailer.ballX, -0.001f);
    EXPECT_EQ(r.trailer.frames, 107u);

    // The steps in order, with exact time steps and snapped points.
    std::string kinds;
    std::uint64_t frames = 0;
    std::vector<float> steps;
    for (const Step& s : r.steps) {
        // The letters are indexed by the value of Step::Kind, so their order must follow the enum:
        // a kind added or moved there needs the same change here.
        kinds += "FTOKS"[static_cast<int>(s.kind)];
        if (s.kind == Step::Kind::Frames) {
            frames += s.count;
            steps.push_back(s.dt);
        }
    }
    // After the task and the setup come six pairs of a frame run and a touch set (one began, four
    // moved, one ended), then the background, a frame, the texture task and the last frame.
    EXPECT_EQ(kinds, "KSFTFTFTFTFTFTOFKF");
    EXPECT_EQ(frames, 107u);
    EXPECT_EQ(steps.front(), 1.0f / 60.0f);
    // Entry 0 is the run of a hundred and entry 1 the frame after the first touch, so entry 2
    // follows the move to 101: 101 % 3 is 2, which makes 135 ticks.
    EXPECT_EQ(steps[2], replay::tickDt(133 + 101 % 3));
    EXPECT_EQ(steps.back(), 0.25f);
    // One touch began, four moved, and the last set holds two fingers, so index 4 is the last move
    // and index 6 the second finger.
    ASSERT_EQ(r.touches.size(), 7u);
    EXPECT_EQ(r.touches[0].x, replay::snapCoordinate(100.3f));
    EXPECT_EQ(r.touches[0].y, 20.0f);
    EXPECT_EQ(r.touches[4].x, 300.75f);
    EXPECT_EQ(r.touches[6].id, 2);
    EXPECT_EQ(r.touches[6].x, -5.0f);
    EXPECT_EQ(r.touches[6].y, 400.0f);
    EXPECT_EQ(r.labels.back(), "texture:Enemy.png");
}

TEST(ReplayFile, ALongSteadyGameStaysSmall) {
    // 35 minutes at 60 frames a second, the finger moving every frame.
    replay::Header header;
    header.gameVersion = QUOVANA_VERSION;
    ReplayWriter writer;
    writer.begin(header);
    writer.setupDone();
    qe::Touch finger{1, {240.0f, 30.0f}, {}, {}};
    qe::TouchSet set;
    set.add(&finger);
    writer.touches(qe::TouchPhase::Began, set);
    // 126,000 frames, each with a move and a step, have to fit in 614,400 bytes, which leaves a
    // little under 4.9 bytes for each pair. The sine swings x between 40 and 440, so the size of
    // the move keeps changing.
    for (int i = 0; i < 35 * 60 * 60; ++i) {
        finger.location.x = 240.0f + 200.0f * std::sin(static_cast<float>(i) * 0.02f);
        writer.touches(qe::TouchPhase::Moved, set);
        writer.frame(1.0f / 60.0f);
    }
    const std::string& bytes = writer.finish({});
    EXPECT_LT(bytes.size(), 600u * 1024u);
    Replay r;
    std::string error;
    EXPECT_TRUE(replay::readReplay(bytes, r, error)) << error;
}

TEST(ReplayFile, RefusesWhatItCannotTrust) {
    const std::string good = smallGame().bytes;
    std::string flipped = good;
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x20);
    std::string otherFormat = good;
    // Byte 4 holds the format number. The checksum is not renewed here, yet the expected error
    // names the format, so the reader has to look at the format before the checksum.
    otherFormat[4] = 9;
    std::string firstFormat = good;
    firstFormat[4] = 1;
    std::string tail = good;
    // Slipped in ahead of the last four bytes, which are the checksum, so the old sum stays at the
    // end but no longer matches what precedes it.
    tail.insert(tail.size() - 4, "x");
    const struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a Quovana replay"},
        {"another file", "PK\x03\x04 not a replay at all", "not a Quovana replay"},
        {"another format", otherFormat, "format 9"},
        {"the format before physics builds", firstFormat, "before replays named the physics build"},
        {"cut short", good.substr(0, good.size() - 9), "checksum"},
        {"the header only", good.substr(0, 40), "checksum"},
        {"a flipped bit", flipped, "checksum"},
        {"bytes added", tail, "checksum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Replay r;
        std::string error;
        EXPECT_FALSE(replay::readReplay(c.bytes, r, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(ReplayFile, ATouchMovedPastAnyWindowIsDamageEvenUnderARightChecksum) {
    // Found by the fuzzer: a delta near the 64-bit limit overflowed the point.
    replay::ReplayWriter writer;
    writer.begin({});
    writer.setupDone();
    writer.frame(0.25f);
    // The recording so far, without trailer or checksum, so the test can append a record that the
    // writer itself would not make.
    std::string bytes = writer.bytes();
    bytes += '\x81';  // one touch, id 1, began
    // Each byte carries seven bits, and a set high bit means another follows. Nine of 0xff give 63
    // one bits and the 0x01 adds the last, so all 64 bits are set.
    for (int i = 0; i < 9; ++i) bytes += '\xff';
    bytes += '\x01';
    bytes += '\x00';
    // The sum is made over the damaged bytes, so the checksum passes and the refusal has to come
    // from reading the touch, as the expected error shows.
    const auto sum = static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(sum >> (8 * i));
    Replay r;
    std::string error;
    EXPECT_FALSE(replay::readReplay(bytes, r, error));
    EXPECT_NE(error.find("touch"), std::string::npos) << error;
}

// A writer's game of `frames` frames of `dt` each, finished.
std::string steadyGame(std::uint64_t frames, float dt) {
    replay::Header header;
    header.gameVersion = QUOVANA_VERSION;
    ReplayWriter writer;
    writer.begin(header);
    writer.setupDone();
    for (std::uint64_t i = 0; i < frames; ++i) writer.frame(dt);
    replay::Trailer trailer;
    // The writer's own count goes into the trailer, so a refusal of such a game is about its
    // length and not about a trailer that disagrees.
    trailer.frames = writer.frames();
    return writer.finish(trailer);
}

// Adds the CRC-32 of everything already in the string, lowest byte first. Call it last: bytes
// appended later would not be covered, and the reader takes the final four as the sum.
void appendChecksum(std::string& bytes) {
    const auto sum = static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(sum >> (8 * i));
}

TEST(ReplayFile, APlayLongerThanAnyGameIsRefusedWhenRead) {
    // Sixty bytes that claim a billion frames (a run record, then an end
    // that agrees), under a right checksum.
    replay::ReplayWriter writer;
    writer.begin({});
    writer.setupDone();
    writer.frame(1.0f / 60.0f);
    std::string billion = writer.bytes();
    billion += '\x01';
    // Writes the number seven bits at a time, lowest first, with the high bit set on every byte
    // but the last. A billion becomes the five bytes 80 94 EB DC 03.
    for (std::uint64_t n = 1'000'000'000ull; n; n >>= 7)
        billion += static_cast<char>((n & 0x7f) | (n >= 0x80 ? 0x80 : 0));
    // The length is passed explicitly because the literal contains zero bytes, and a plain C
    // string would stop at the first of them.
    billion += std::string("\x08\x00\x00\x00", 4) + std::string(16, '\0');
    // One more than the run above, since the writer already recorded one real frame before it.
    for (std::uint64_t n = 1'000'000'001ull; n; n >>= 7)
        billion += static_cast<char>((n & 0x7f) | (n >= 0x80 ? 0x80 : 0));
    appendChecksum(billion);

    // Each refused game breaks one limit alone. Steps of 0 seconds add no play time, so only the
    // frame count can refuse that game. Five hours of quarter seconds are just 72,000 frames, far
    // fewer than the 648,000 of the accepted three hours, so only the play time can.
    const struct Case {
        const char* what;
        std::string bytes;
        const char* says;  // nullptr: read
    } cases[] = {
        {"three hours at 60 frames a second", steadyGame(3 * 3600 * 60, 1.0f / 60.0f), nullptr},
        {"a billion frames claimed in a few bytes", billion, "more frames than any game"},
        {"more frames than four hours at 270 a second", steadyGame(replay::kMaxFrames + 1, 0.0f),
         "more frames than any game"},
        {"five hours of quarter-second steps", steadyGame(5 * 3600 * 4, 0.25f), "more play time than any game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Replay r;
        std::string error;
        // A case without a text must be read, and one with a text must be refused.
        EXPECT_EQ(replay::readReplay(c.bytes, r, error), c.says == nullptr) << error;
        if (c.says) {
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        }
    }
}

TEST(ReplayFile, WhatIsReadTakesMemoryByItsBytesNotByGrowing) {
    // A finger moving every record: the most kept per byte read.
    replay::Header header;
    header.gameVersion = QUOVANA_VERSION;
    ReplayWriter writer;
    writer.begin(header);
    writer.setupDone();
    writer.frame(0.25f);
    qe::Touch finger{3, {10.0f, 10.0f}, {}, {}};
    qe::TouchSet set;
    set.add(&finger);
    for (int i = 0; i < 300'000; ++i) {
        // Flips between 0 and 1, so each record holds a real move while its numbers stay small.
        finger.location.x = static_cast<float>(i % 2);
        writer.touches(qe::TouchPhase::Moved, set);
    }
    writer.frame(0.5f);
    replay::Trailer trailer;
    trailer.frames = writer.frames();
    const std::string bytes = writer.finish(trailer);
    Replay r;
    std::string error;
    ASSERT_TRUE(replay::readReplay(bytes, r, error)) << error;
    EXPECT_EQ(r.touches.size(), 300'000u);
    // Capacity must equal size, so nothing is left over from growing. A vector doubled up from one
    // element would have room for 524,288 touches to hold these 300,000.
    EXPECT_EQ(r.steps.capacity(), r.steps.size());
    EXPECT_EQ(r.touches.capacity(), r.touches.size());
    const std::size_t kept = r.steps.capacity() * sizeof(Step) + r.touches.capacity() * sizeof(replay::RecordedTouch);
    EXPECT_LE(kept, 18 * bytes.size());
}

TEST(ReplayFile, AFileLargerThanAnyReplayIsNotRead) {
    const std::string path = qt::makeTempDirectory("replay-size") + "/large.qovr";
    // The temporary stream closes at the end of this statement, so the four bytes are on file
    // before the resize.
    std::ofstream(path) << "QOVR";
    std::filesystem::resize_file(path, replay::kMaxFileSize + 1);  // sparse: nothing is written
    Replay r;
    std::string error;
    EXPECT_FALSE(replay::readReplayFile(path, r, error));
    // The numbers are spelled out, so a change of kMaxFileSize needs a change here too.
    EXPECT_NE(error.find("too large to be a replay (4194305 bytes; a replay is at most 4194304)"), std::string::npos)
        << error;
}

TEST(ReplayFile, AnotherPhysicsBuildIsRefusedFirstWithBothIds) {
    replay::Header header;
    header.gameVersion = "0.0.9";
    // Both the build and the version differ from this game's, so the error shows which of them is
    // checked first.
    header.physicsBuild = "0123456789ab";
    header.platform = "windows-x86_64";
    std::string error;
    EXPECT_FALSE(replay::compatible(header, error));
    EXPECT_NE(error.find("physics build 0123456789ab (windows-x86_64)"), std::string::npos) << error;
    EXPECT_NE(error.find(std::string("physics build ") + replay::thisPhysicsBuild()), std::string::npos) << error;
    // The version must not be mentioned: the refusal stops at the physics build.
    EXPECT_EQ(error.find("0.0.9"), std::string::npos) << error;
    header.physicsBuild = replay::thisPhysicsBuild();
    header.gameVersion = QUOVANA_VERSION;
    EXPECT_TRUE(replay::compatible(header, error));
}

TEST(ReplayFile, AnotherGameVersionIsRefusedWithBothVersions) {
    replay::Header header;
    // The build has to match, or the refusal would come from there and never reach the version.
    header.physicsBuild = replay::thisPhysicsBuild();
    header.gameVersion = "0.0.9";
    std::string error;
    EXPECT_FALSE(replay::compatible(header, error));
    EXPECT_NE(error.find("0.0.9"), std::string::npos);
    EXPECT_NE(error.find(QUOVANA_VERSION), std::string::npos);
    header.gameVersion = QUOVANA_VERSION;
    EXPECT_TRUE(replay::compatible(header, error));
}

}  // namespace
