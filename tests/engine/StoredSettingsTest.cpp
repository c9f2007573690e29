/*
 * Checks the settings store: texts under string keys, read and written as bool, int, float or
 * string, and kept in one XML file in a data directory. The tests work on the store that inst()
 * hands out, so each first points it at a fresh temporary directory and then calls reload() to
 * drop what an earlier test left in memory. From there the usual path is set, flush(), reload()
 * and get, so that the values compared have been through the file. Later tests disturb that path
 * with damaged files, killed writers, planted links and FIFOs, or another copy's save. They use
 * fork, signals and inodes, and so need a POSIX system.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <random>
#include <string>

#include "engine/StoredSettings.h"
#include "support/HostileEntries.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Setting the directory comes before reload(), because reload() reads from whichever directory is
// set at that moment. The new directory is empty, so the store starts without keys.
qe::StoredSettings* freshStore(const std::string& label) {
    qe::StoredSettings::setDataDirectory(qt::makeTempDirectory(label));
    qe::StoredSettings* store = qe::StoredSettings::inst();
    store->reload();
    return store;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int countTempFiles(const std::string& directory) {
    int n = 0;
    // rfind with position 0 can match only at the start of the name, so this is a prefix test. It
    // counts a temporary file whatever follows ".tmp", such as a writer's process number, and
    // leaves out the settings file itself.
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().filename().string().rfind(std::string(qe::StoredSettings::kFileName) + ".tmp", 0) == 0) ++n;
    return n;
}

}  // namespace

TEST(StoredSettings, EveryTypeRoundTripsThroughTheFile) {
    qe::StoredSettings* store = freshStore("settings-types");
    // These are texts an XML file easily loses: markup characters, blanks alone or at the ends,
    // line breaks including a carriage return, UTF-8 beyond ASCII, and nothing at all.
    const std::string texts[] = {
        "plain", "<&>\"' markup", "   ", " padded ", "tab\tline\nbreak\r\nend", "caf\xC3\xA9 \xE4\xB8\xAD", ""};
    store->setBoolForKey("B1", true);
    store->setBoolForKey("B0", false);
    store->setIntegerForKey("IMin", INT_MIN);
    store->setIntegerForKey("IMax", INT_MAX);
    store->setFloatForKey("SFXVol", 0.35f);
    store->setFloatForKey("Neg", -12.5f);
    for (size_t i = 0; i < std::size(texts); ++i) store->setStringForKey("T" + std::to_string(i), texts[i]);
    // Too large for a 32-bit int, so it is kept as text and must come back digit for digit.
    store->setStringForKey("HS1", "5000000000000");
    ASSERT_TRUE(store->flush());

    const std::string file = readBytes(store->filePath());
    EXPECT_NE(file.find(">true<"), std::string::npos);
    EXPECT_NE(file.find(">false<"), std::string::npos);

    qt::LogCapture log;
    store->reload();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(store->getBoolForKey("B1"));
    // The default is the opposite of the stored value, so a lost key would show as true. The texts
    // below are read with the default "absent" for the same reason: an empty text that was stored
    // must differ from a key that is missing.
    EXPECT_FALSE(store->getBoolForKey("B0", true));
    EXPECT_EQ(store->getIntegerForKey("IMin"), INT_MIN);
    EXPECT_EQ(store->getIntegerForKey("IMax"), INT_MAX);
    // Floats are stored as text with six decimals, and that text is part of what the file
    // promises: 0.35f becomes "0.350000".
    EXPECT_EQ(store->getStringForKey("SFXVol"), "0.350000");
    EXPECT_FLOAT_EQ(store->getFloatForKey("SFXVol"), 0.35f);
    EXPECT_FLOAT_EQ(store->getFloatForKey("Neg"), -12.5f);
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(store->getStringForKey("T" + std::to_string(i), "absent"), texts[i]) << "text " << i;
    EXPECT_EQ(store->getStringForKey("HS1"), "5000000000000");
    EXPECT_FALSE(store->hasKey("Nothing"));
    EXPECT_EQ(store->getIntegerForKey("Nothing", 7), 7);
}

// A flush that has nothing new leaves the file alone (the same file, not
// a rewrite of the same text); any change is written.
TEST(StoredSettings, AFlushWithNothingNewLeavesTheFileAsItIs) {
    qe::StoredSettings* store = freshStore("settings-unchanged");
    ASSERT_TRUE(store->flush());
    EXPECT_TRUE(fs::exists(store->filePath()));  // a first flush writes, even with nothing to keep
    store->setIntegerForKey("WindowWidth", 960);
    ASSERT_TRUE(store->flush());
    struct stat before {};
    ASSERT_EQ(stat(store->filePath().c_str(), &before), 0);
    // Looks the file up by name on each call. A save that puts a new file in the old one's place
    // changes the inode number, even if the text is the same, which comparing contents could not
    // show.
    auto inode = [&] {
        struct stat now {};
        EXPECT_EQ(stat(store->filePath().c_str(), &now), 0);
        return now.st_ino;
    };
    store->setIntegerForKey("WindowWidth", 960);  // set again, to the same
    ASSERT_TRUE(store->flush());
    // Values just read from the file count as already saved, so a flush straight after a reload
    // must not write either.
    store->reload();
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(inode(), before.st_ino);
    store->setIntegerForKey("WindowWidth", 1280);
    ASSERT_TRUE(store->flush());
    EXPECT_NE(inode(), before.st_ino);
    store->reload();
    EXPECT_EQ(store->getIntegerForKey("WindowWidth"), 1280);
}

TEST(StoredSettings, TextsReadAsOtherTypes) {
    qe::StoredSettings* store = freshStore("settings-coerce");
    // Each type has its own rule. A bool is true only for exactly "true", with no other case and
    // no trailing blank. An int needs the whole text to be a number in range, so "12abc", "1.5e2"
    // and "99999999999" (above 2147483647) give the default 99. A float takes the number at the
    // start, so "12abc" gives 12, and gives the default -1 only where there is none.
    const struct {
        const char* text;
        bool asBool;
        int asInt;      // default 99
        float asFloat;  // default -1
    } cases[] = {
        {"true", true, 99, -1.0f},      {"TRUE", false, 99, -1.0f},
        {"True", false, 99, -1.0f},     {"true ", false, 99, -1.0f},
        {"1", false, 1, 1.0f},          {"-42", false, -42, -42.0f},
        {"12abc", false, 99, 12.0f},    {"99999999999", false, 99, 99999999999.0f},
        {"0.350000", false, 99, 0.35f}, {"1.5e2", false, 99, 150.0f},
        {"abc", false, 99, -1.0f},      {"", false, 99, -1.0f},
    };
    for (const auto& c : cases) {
        store->setStringForKey("K", c.text);
        EXPECT_EQ(store->getBoolForKey("K", false), c.asBool) << '"' << c.text << '"';
        EXPECT_EQ(store->getIntegerForKey("K", 99), c.asInt) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(store->getFloatForKey("K", -1.0f), c.asFloat) << '"' << c.text << '"';
    }
}

TEST(StoredSettings, CorruptFileReadsAsEmptyAndIsReplacedOnFlush) {
    const struct {
        const char* label;
        // A std::string and not a char pointer, because the garbage case holds zero bytes. Its
        // length of 20 is given by hand and must change with the literal, or the text would be cut
        // or read past its end.
        std::string bytes;
    } cases[] = {
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe garbage", 20)},
        {"truncated",
         "<?xml version=\"1.0\"?>\n<settings>\n  <value key=\"HS1\">1234</value>\n  <value key=\"HS2\">12"},
        {"empty", ""},
        {"wrong-root", "<?xml version=\"1.0\"?><preferences><value key=\"HS1\">1</value></preferences>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        qe::StoredSettings::setDataDirectory(qt::makeTempDirectory(std::string("settings-corrupt-") + c.label));
        qe::StoredSettings* store = qe::StoredSettings::inst();
        const std::string path = qe::StoredSettings::dataDirectory() + "/" + qe::StoredSettings::kFileName;
        writeBytes(path, c.bytes);
        {
            qt::LogCapture log;
            store->reload();
            // Exactly one message, and it names the file, whatever the kind of damage; a file of
            // no bytes is reported too.
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].message.find(path), std::string::npos) << log.lines()[0].message;
        }
        // The truncated case has a complete HS1 entry before the break, and the wrong root holds
        // one as well. Neither may be taken over: a damaged file counts as a whole. From the
        // second case on, the 77 set in the case before must be gone too.
        EXPECT_FALSE(store->hasKey("HS1"));
        store->setIntegerForKey("HS1", 77);
        ASSERT_TRUE(store->flush());
        qt::LogCapture log;
        store->reload();
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(store->getIntegerForKey("HS1"), 77);
    }
}

// A flush killed at any moment leaves the old file or the new one, whole.
TEST(StoredSettings, FlushKilledHalfWayLeavesAWholeFile) {
    const std::string directory = qt::makeTempDirectory("settings-kill");
    qe::StoredSettings::setDataDirectory(directory);
    qe::StoredSettings* store = qe::StoredSettings::inst();
    store->reload();
    constexpr int kKeys = 3000;
    const std::string padding(40, 'x');
    auto key = [](int i) { return "K" + std::to_string(i); };
    // A large file of keys this game writes (kept whatever their number).
    std::vector<std::string> keys = {"Gen", "Sum"};
    for (int i = 0; i < kKeys; ++i) keys.push_back(key(i));
    // Unless they are registered, a reload would count these as foreign keys and drop those beyond
    // kMaxOtherKeys, and the checks on all 3000 values below would fail.
    qe::StoredSettings::addKnownKeys(keys);
    // Hashes all the values in key order. The ";" after each keeps neighbours apart, so that "ab"
    // then "c" differs from "a" then "bc". The result goes back as text because 64 bits do not fit
    // the store's int.
    auto fnv = [&](qe::StoredSettings* s) {
        std::uint64_t hash = 1469598103934665603ull;
        for (int i = 0; i < kKeys; ++i)
            for (char c : s->getStringForKey(key(i)) + ";")
                hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return std::to_string(hash);
    };
    // Marks every value with its generation, as in "g3-17-xxx...", and computes the sum last, from
    // the values just set. One flush then saves them all, so a file mixing two generations would
    // give itself away by a prefix or by the sum.
    auto writeGeneration = [&](qe::StoredSettings* s, int generation) {
        for (int i = 0; i < kKeys; ++i)
            s->setStringForKey(key(i), "g" + std::to_string(generation) + "-" + std::to_string(i) + "-" + padding);
        s->setIntegerForKey("Gen", generation);
        s->setStringForKey("Sum", fnv(s));
        return s->flush();
    };
    // Kill moments are spread over a few flush times of this machine and
    // build (a sanitizer build is several times slower).
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(writeGeneration(store, 0));
    // The floor of 200 keeps the range of delays wide even if the clock shows almost nothing. With
    // a measured 2000 microseconds, the kills fall between 1000 and 8000 after the fork.
    const auto flushMicros = std::max<long long>(
        200, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());

    std::mt19937 random(20261223);
    std::uniform_int_distribution<long long> delayMicros(flushMicros / 2, flushMicros * 4);
    int lastGeneration = 0;
    int advanced = 0;
    int killedMidWrite = 0;
    for (int round = 0; round < 50; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child writes one generation after another until it is killed. It goes on from the
        // generation in the file, so the numbers rise from round to round. It must not return into
        // the test, hence _exit, and code 3 after a failed flush shows up below as a writer that
        // was not killed by a signal.
        if (child == 0) {
            store->reload();
            for (int generation = store->getIntegerForKey("Gen") + 1;; ++generation)
                if (!writeGeneration(store, generation)) ::_exit(3);
        }
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // kill only sends the signal. Waiting makes sure the writer is gone before its files are
        // looked at.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;
        killedMidWrite += countTempFiles(directory) > 0;

        SCOPED_TRACE("round " + std::to_string(round));
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(store->filePath().c_str())) << "the file does not parse";
        qt::LogCapture log;
        store->reload();
        ASSERT_TRUE(log.lines().empty());
        // A missing "Gen" would give -1 and fail the next check, as lastGeneration starts at 0. An
        // equal number is fine: the child died before its first flush was complete, and the old
        // file still stands.
        const int generation = store->getIntegerForKey("Gen", -1);
        ASSERT_GE(generation, lastGeneration);
        advanced += generation > lastGeneration;
        lastGeneration = generation;
        // The closing dash matters: "g1-" does not match a value of generation 12, which begins
        // "g12-".
        const std::string prefix = "g" + std::to_string(generation) + "-";
        for (int i = 0; i < kKeys; ++i)
            ASSERT_EQ(store->getStringForKey(key(i)).rfind(prefix, 0), 0u) << key(i) << " is from another version";
        ASSERT_EQ(store->getStringForKey("Sum"), fnv(store));
    }
    std::printf("kill rounds: %d saw a new version, %d left a temporary file behind\n", advanced, killedMidWrite);
    EXPECT_GT(advanced, 0) << "no kill came after a completed flush; the test proved nothing";

    // The dead writers' temporary files are cleared by the next flush.
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(countTempFiles(directory), 0);
}

// A dead writer's temporary file goes at the next flush, also one that has
// nothing new to write (and so leaves the file itself alone).
TEST(StoredSettings, AFlushWithNothingNewStillClearsADeadWritersTemporaryFile) {
    const std::string directory = qt::makeTempDirectory("settings-stale");
    qe::StoredSettings::setDataDirectory(directory);
    qe::StoredSettings* store = qe::StoredSettings::inst();
    store->reload();
    store->setIntegerForKey("Gen", 1);
    ASSERT_TRUE(store->flush());
    // Gets the number of a process that is certain to have ended. Until waitpid has collected it,
    // the child would still hold that number.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    std::ofstream(store->filePath() + ".tmp-" + std::to_string(gone)) << "<half";
    ASSERT_EQ(countTempFiles(directory), 1);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(countTempFiles(directory), 0);
    EXPECT_EQ(store->getIntegerForKey("Gen"), 1);
}

// Whatever is at the file's name, a start reads it promptly (opening a FIFO
// naively blocks for good) and as no settings, says what it found, and a
// flush puts a regular file in its place without touching what a link
// pointed at. A directory is left alone and the flush fails.
TEST(StoredSettings, OnlyARegularFileIsReadAndAFlushReplacesAnythingElse) {
    for (const qt::PlantedCase& c : qt::kPlantedCases) {
        SCOPED_TRACE(c.label);
        const std::string directory = qt::makeTempDirectory(std::string("settings-planted-") + c.label);
        const std::string victim = qt::makeTempDirectory("player-files") + "/notes.txt";
        qe::StoredSettings::setDataDirectory(directory);
        qe::StoredSettings* store = qe::StoredSettings::inst();
        const std::string path = directory + "/" + qe::StoredSettings::kFileName;
        qt::plant(c.kind, path, victim, "<settings><value key=\"HS1\">99</value></settings>");

        // The first read runs under a time limit, so that one that blocks fails the test and does
        // not stall it. The read is then repeated with the log captured to look at the message.
        ASSERT_TRUE(qt::finishesWithin(10.0, [store] { store->reload(); })) << "reading hung or crashed";
        {
            qt::LogCapture log;
            store->reload();
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].message.find(path), std::string::npos) << log.lines()[0].message;
            EXPECT_NE(log.lines()[0].message.find(c.logged), std::string::npos) << log.lines()[0].message;
        }
        EXPECT_FALSE(store->hasKey("HS1"));

        store->setIntegerForKey("HS1", 5);
        qt::LogCapture log;
        const bool flushed = store->flush();
        if (c.kind == qt::Planted::Directory) {
            EXPECT_FALSE(flushed);
            EXPECT_TRUE(log.containsSubstring("Cannot replace " + path));
            EXPECT_TRUE(fs::is_directory(path + "/inside"));
            continue;
        }
        ASSERT_TRUE(flushed);
        // symlink_status looks at the name itself and does not follow a link, so a link left in
        // place would fail here even if it led to a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        store->reload();
        EXPECT_EQ(store->getIntegerForKey("HS1"), 5);
        if (c.kind == qt::Planted::LinkToPlayerFile) {
            EXPECT_EQ(qt::readWholeFile(victim), "<settings><value key=\"HS1\">99</value></settings>");
        } else if (c.kind == qt::Planted::DanglingLink) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(victim))) << "the write followed the link";
        }
    }
}

// Links at the temporary names a flush could be expected to use (this
// process's and a dead writer's) redirect nothing; the dead writer's is
// cleared as its leftovers are, and what it pointed at stays.
TEST(StoredSettings, NothingPlantedAtATemporaryNameRedirectsAFlush) {
    const std::string directory = qt::makeTempDirectory("settings-temp-links");
    const std::string victim = qt::makeTempDirectory("player-files") + "/thesis.txt";
    writeBytes(victim, "three years of work");
    qe::StoredSettings::setDataDirectory(directory);
    qe::StoredSettings* store = qe::StoredSettings::inst();
    store->reload();
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    const std::string base = directory + "/" + qe::StoredSettings::kFileName + ".tmp-";
    const std::string mine = base + std::to_string(::getpid());
    const std::string deadOnes = base + std::to_string(dead);
    fs::create_symlink(victim, mine);
    fs::create_symlink(victim, deadOnes);
    ::mkfifo((mine + ".fifo").c_str(), 0600);

    store->setStringForKey("BGMVol", "0.500000");
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(readBytes(victim), "three years of work");
    EXPECT_FALSE(fs::exists(fs::symlink_status(deadOnes)));
    // The flush succeeded with this name taken and the link still there, so it must have written
    // under some other name.
    EXPECT_TRUE(fs::is_symlink(mine)) << "a live writer's name is not ours to remove";
    store->reload();
    EXPECT_EQ(store->getStringForKey("BGMVol"), "0.500000");
}

// Another copy of the game saved between our read and our flush: its
// values stay unless we set the same key since, and we learn them.
TEST(StoredSettings, KeysNoCopyOfTheGameWroteAreNotKeptForever) {
    // The known keys stand last in the file, behind 20000 others, so they must be found even when
    // the limit was reached long before. They do not count towards it: the log speaks of 20000
    // minus kMaxOtherKeys. Numbering from 100000 makes it plain which of the others stay, namely
    // the first ones in file order.
    qe::StoredSettings* store = freshStore("settings-flooded");
    qe::StoredSettings::addKnownKeys({"KnownVolume", "KnownScore"});
    std::string text = "<?xml version=\"1.0\"?>\n<settings>\n";
    for (int i = 0; i < 20000; ++i) text += "  <value key=\"Junk" + std::to_string(100000 + i) + "\">x</value>\n";
    text += "  <value key=\"KnownVolume\">0.5</value>\n  <value key=\"KnownScore\">77</value>\n</settings>\n";
    writeBytes(store->filePath(), text);
    qt::LogCapture log;
    store->reload();
    EXPECT_EQ(store->getStringForKey("KnownVolume"), "0.5");
    EXPECT_EQ(store->getIntegerForKey("KnownScore"), 77);
    // A newer copy's few keys stay; the flood beyond them goes.
    EXPECT_TRUE(store->hasKey("Junk100000"));
    EXPECT_TRUE(store->hasKey("Junk" + std::to_string(100000 + qe::StoredSettings::kMaxOtherKeys - 1)));
    EXPECT_FALSE(store->hasKey("Junk" + std::to_string(100000 + qe::StoredSettings::kMaxOtherKeys)));
    EXPECT_TRUE(
        log.containsSubstring("holds " + std::to_string(20000 - qe::StoredSettings::kMaxOtherKeys) + " keys more"))
        << log.lines().size();
    // The next save writes what is kept, and a key this run set.
    store->setStringForKey("SetThisRun", "yes");
    ASSERT_TRUE(store->flush());
    const std::string after = readBytes(store->filePath());
    // The flooded file had over 700000 bytes. A flush also takes in what the file holds, as the
    // merge test below shows, so the limit has to hold there as well or the flood would come back.
    EXPECT_LT(after.size(), 8000u);
    EXPECT_NE(after.find("key=\"SetThisRun\">yes<"), std::string::npos);
    EXPECT_NE(after.find("key=\"KnownVolume\">0.5<"), std::string::npos);
}

TEST(StoredSettings, AFlushMergesWithWhatAnotherCopySaved) {
    qe::StoredSettings* store = freshStore("settings-merge");
    store->setStringForKey("BGMVol", "0.100000");
    store->setStringForKey("SFXVol", "0.100000");
    store->setStringForKey("Untouched", "same");
    ASSERT_TRUE(store->flush());
    // Both volumes are now 0.1 in memory and in the file, with nothing set since. Of the two, only
    // SFXVol is set again below, so it keeps our 0.25, while BGMVol takes the other copy's 0.9.
    store->reload();

    // The other copy: both volumes and a key of its own.
    writeBytes(store->filePath(),
               "<?xml version=\"1.0\"?><settings><value key=\"BGMVol\">0.900000</value>"
               "<value key=\"SFXVol\">0.900000</value><value key=\"Untouched\">same</value>"
               "<value key=\"WindowWidth\">1280</value></settings>");
    store->setStringForKey("SFXVol", "0.250000");
    store->setBoolForKey("PLAYEDONCE", true);
    ASSERT_TRUE(store->flush());
    // The first pass looks at what flush() left in memory; the reload at its end makes the second
    // look at what was saved.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "in the file");
        EXPECT_EQ(store->getStringForKey("BGMVol"), "0.900000");
        EXPECT_EQ(store->getStringForKey("SFXVol"), "0.250000");
        EXPECT_EQ(store->getStringForKey("WindowWidth"), "1280");
        EXPECT_TRUE(store->getBoolForKey("PLAYEDONCE"));
        EXPECT_EQ(store->getStringForKey("Untouched"), "same");
        store->reload();
    }

    // A file that has become unreadable is replaced by what we hold.
    writeBytes(store->filePath(), "<settings><value key=");
    store->setStringForKey("SFXVol", "0.300000");
    ASSERT_TRUE(store->flush());
    store->reload();
    // This store never set 0.9 itself. It learned the value in the merge above, and must hold on
    // to it when the file can no longer supply it.
    EXPECT_EQ(store->getStringForKey("BGMVol"), "0.900000");
    EXPECT_EQ(store->getStringForKey("SFXVol"), "0.300000");
}
