/*
 * Writes small plists into a temporary directory, loads them through qe::loadParticleConfig and
 * compares the resulting config with what was written. The tests share one fixture, which points
 * the Resources singleton at that directory and puts the old search paths back afterwards. Log
 * output counts as part of the result: a good or merely loose file must log nothing, while a
 * corrected value or an unusable file must log exactly one line. A LogCapture is therefore created
 * before the load it watches. The table of float keys drives both the test that fills the fields
 * and the one that checks the defaults.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/ParticleConfig.h"
#include "engine/Resources.h"
#include "support/TestSupport.h"

namespace {

using Field = std::function<float(const qe::ParticleConfig&)>;

// Every float key with the field it fills; values in the fixture are all
// different, so a key read into the wrong field shows.
const std::pair<const char*, Field> kFloatFields[] = {
    {"angle", [](const qe::ParticleConfig& c) { return c.angle; }},
    {"angleVariance", [](const qe::ParticleConfig& c) { return c.angleVariance; }},
    {"duration", [](const qe::ParticleConfig& c) { return c.duration; }},
    {"particleLifespan", [](const qe::ParticleConfig& c) { return c.particleLifespan; }},
    {"particleLifespanVariance", [](const qe::ParticleConfig& c) { return c.particleLifespanVariance; }},
    {"startColorRed", [](const qe::ParticleConfig& c) { return c.startColor.r; }},
    {"startColorGreen", [](const qe::ParticleConfig& c) { return c.startColor.g; }},
    {"startColorBlue", [](const qe::ParticleConfig& c) { return c.startColor.b; }},
    {"startColorAlpha", [](const qe::ParticleConfig& c) { return c.startColor.a; }},
    {"startColorVarianceRed", [](const qe::ParticleConfig& c) { return c.startColorVariance.r; }},
    {"startColorVarianceGreen", [](const qe::ParticleConfig& c) { return c.startColorVariance.g; }},
    {"startColorVarianceBlue", [](const qe::ParticleConfig& c) { return c.startColorVariance.b; }},
    {"startColorVarianceAlpha", [](const qe::ParticleConfig& c) { return c.startColorVariance.a; }},
    {"finishColorRed", [](const qe::ParticleConfig& c) { return c.finishColor.r; }},
    {"finishColorGreen", [](const qe::ParticleConfig& c) { return c.finishColor.g; }},
    {"finishColorBlue", [](const qe::ParticleConfig& c) { return c.finishColor.b; }},
    {"finishColorAlpha", [](const qe::ParticleConfig& c) { return c.finishColor.a; }},
    {"finishColorVarianceRed", [](const qe::ParticleConfig& c) { return c.finishColorVariance.r; }},
    {"finishColorVarianceGreen", [](const qe::ParticleConfig& c) { return c.finishColorVariance.g; }},
    {"finishColorVarianceBlue", [](const qe::ParticleConfig& c) { return c.finishColorVariance.b; }},
    {"finishColorVarianceAlpha", [](const qe::ParticleConfig& c) { return c.finishColorVariance.a; }},
    {"startParticleSize", [](const qe::ParticleConfig& c) { return c.startParticleSize; }},
    {"startParticleSizeVariance", [](const qe::ParticleConfig& c) { return c.startParticleSizeVariance; }},
    {"finishParticleSize", [](const qe::ParticleConfig& c) { return c.finishParticleSize; }},
    {"finishParticleSizeVariance", [](const qe::ParticleConfig& c) { return c.finishParticleSizeVariance; }},
    {"sourcePositionx", [](const qe::ParticleConfig& c) { return c.sourcePosition.x; }},
    {"sourcePositiony", [](const qe::ParticleConfig& c) { return c.sourcePosition.y; }},
    {"sourcePositionVariancex", [](const qe::ParticleConfig& c) { return c.sourcePositionVariance.x; }},
    {"sourcePositionVariancey", [](const qe::ParticleConfig& c) { return c.sourcePositionVariance.y; }},
    {"rotationStart", [](const qe::ParticleConfig& c) { return c.rotationStart; }},
    {"rotationStartVariance", [](const qe::ParticleConfig& c) { return c.rotationStartVariance; }},
    {"rotationEnd", [](const qe::ParticleConfig& c) { return c.rotationEnd; }},
    {"rotationEndVariance", [](const qe::ParticleConfig& c) { return c.rotationEndVariance; }},
    {"speed", [](const qe::ParticleConfig& c) { return c.speed; }},
    {"speedVariance", [](const qe::ParticleConfig& c) { return c.speedVariance; }},
    {"gravityx", [](const qe::ParticleConfig& c) { return c.gravity.x; }},
    {"gravityy", [](const qe::ParticleConfig& c) { return c.gravity.y; }},
    {"radialAcceleration", [](const qe::ParticleConfig& c) { return c.radialAcceleration; }},
    {"radialAccelVariance", [](const qe::ParticleConfig& c) { return c.radialAccelVariance; }},
    {"tangentialAcceleration", [](const qe::ParticleConfig& c) { return c.tangentialAcceleration; }},
    {"tangentialAccelVariance", [](const qe::ParticleConfig& c) { return c.tangentialAccelVariance; }},
    {"maxRadius", [](const qe::ParticleConfig& c) { return c.maxRadius; }},
    {"maxRadiusVariance", [](const qe::ParticleConfig& c) { return c.maxRadiusVariance; }},
    {"minRadius", [](const qe::ParticleConfig& c) { return c.minRadius; }},
    {"rotatePerSecond", [](const qe::ParticleConfig& c) { return c.rotatePerSecond; }},
    {"rotatePerSecondVariance", [](const qe::ParticleConfig& c) { return c.rotatePerSecondVariance; }},
};

// Wraps the entries in one root dict. An empty string gives a valid plist with an empty dict,
// which is how the defaults are tested.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" + entries +
           "</dict></plist>\n";
}

// The element is pasted in with its tags and without escaping, so a test can give a key an
// unexpected type, such as a string where a number belongs.
std::string entry(const std::string& key, const std::string& element) {
    return "<key>" + key + "</key>" + element + "\n";
}

// Search paths live in a singleton that outlasts each test, so the fixture saves them, replaces
// them and restores them. Names passed to write() and to the loader are both relative to the
// temporary directory.
class ParticleConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before setSearchPaths below, or the saved copy would be the test's own path.
        m_vSaved = qe::Resources::inst().searchPaths();
        m_strDir = qt::makeTempDirectory("particles");
        // An ofstream does not create directories, so fx must exist before a test writes a file
        // into it.
        std::filesystem::create_directories(m_strDir + "/fx");
        qe::Resources::inst().setSearchPaths({m_strDir});
    }
    // GoogleTest calls this even when an ASSERT ended the test early, so a failure does not leave
    // later tests searching the temporary directory.
    void TearDown() override { qe::Resources::inst().setSearchPaths(m_vSaved); }
    void write(const std::string& name, const std::string& text) {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the caller loads it. An existing file of that name is overwritten.
        std::ofstream(m_strDir + "/" + name, std::ios::binary) << text;
    }
    std::string m_strDir;
    std::vector<std::string> m_vSaved;
};

}  // namespace

// Sets every key to something other than its default, so a key that is never read shows up as well
// as one that lands in the wrong field.
TEST_F(ParticleConfigTest, EveryKeyReachesItsField) {
    std::string entries;
    // The value comes from the position in the table: angle gets 1.25, angleVariance 2.25,
    // duration 3.25. A quarter is exact in binary, so the text and the float expected below agree
    // without rounding.
    for (size_t i = 0; i < std::size(kFloatFields); ++i)
        entries += entry(kFloatFields[i].first, "<real>" + std::to_string(i + 1) + ".25</real>");
    // Written as a real although the field holds a whole number; it must still arrive as 250 and
    // without a log line.
    entries += entry("maxParticles", "<real>250</real>");
    // 1 selects Radial. The default is Gravity, so an unread key would fail the check below.
    entries += entry("emitterType", "<integer>1</integer>");
    entries += entry("blendFuncSource", "<integer>1</integer>");
    entries += entry("blendFuncDestination", "<integer>1</integer>");
    // The plist gives a bare file name; the loader is expected to put the plist's own directory in
    // front of it.
    entries += entry("textureFileName", "<string>fire4x4.png</string>");
    entries += entry("yCoordFlipped", "<integer>1</integer>");  // ignored
    write("fx/Ball.plist", plist(entries));

    qt::LogCapture log;
    qe::ParticleConfig config;
    ASSERT_TRUE(qe::loadParticleConfig("fx/Ball.plist", config));
    // Covers the unused yCoordFlipped key too: a key the loader does not use must not cause a
    // warning.
    EXPECT_TRUE(log.lines().empty());
    // Walks the table in the same order as the writing loop, so index i yields the same number
    // again. The key is printed on failure because all fields share this one line.
    for (size_t i = 0; i < std::size(kFloatFields); ++i)
        EXPECT_FLOAT_EQ(kFloatFields[i].second(config), static_cast<float>(i + 1) + 0.25f) << kFloatFields[i].first;
    EXPECT_EQ(config.maxParticles, 250);
    EXPECT_EQ(config.emitterType, qe::EmitterType::Radial);
    EXPECT_EQ(config.blendFuncSource, qe::kBlendOne);
    EXPECT_EQ(config.blendFuncDestination, qe::kBlendOne);
    EXPECT_EQ(config.textureFileName, "fx/fire4x4.png");  // beside the plist
}

// An empty dict is a valid config, not an error: the load succeeds and each field gets its
// default.
TEST_F(ParticleConfigTest, AbsentKeysTakeTheDefaults) {
    write("Empty.plist", plist(""));
    qe::ParticleConfig config;
    config.speed = 99.0f;  // reset by the load
    ASSERT_TRUE(qe::loadParticleConfig("Empty.plist", config));
    for (const auto& [key, field] : kFloatFields) {
        // The one float whose default is not zero; it is checked on its own after the loop.
        if (std::string(key) == "duration") continue;
        EXPECT_EQ(field(config), 0.0f) << key;
    }
    EXPECT_EQ(config.duration, -1.0f);
    // The default equals the lower bound that out-of-range counts are raised to in the next test.
    EXPECT_EQ(config.maxParticles, 1);
    EXPECT_EQ(config.emitterType, qe::EmitterType::Gravity);
    EXPECT_EQ(config.blendFuncSource, qe::kBlendSrcAlpha);
    EXPECT_EQ(config.blendFuncDestination, qe::kBlendOneMinusSrcAlpha);
    EXPECT_EQ(config.textureFileName, "");
}

// A bad value does not fail the load. It is replaced, reported once, and the keys after it are
// still read.
TEST_F(ParticleConfigTest, BadValuesAreCorrectedWithOneLine) {
    // One bad element per case. Particle counts are held between 1 and 10000, so 0 and -5 become 1
    // while 20000 and 1e30 become 10000; nan becomes 1. Negative lifespans and floats that are not
    // finite become 0. A blend factor of 770.5 is not cut to 770 but replaced by 771, and an
    // unknown emitter type becomes 0.
    const struct {
        const char* key;
        const char* element;
        // Reads the field back as a float so that one table can hold counts, enums and floats; the
        // whole numbers used here are small enough to be exact.
        std::function<float(const qe::ParticleConfig&)> read;
        float expected;
    } cases[] = {
        {"maxParticles", "<integer>0</integer>", [](const auto& c) { return float(c.maxParticles); }, 1},
        {"maxParticles", "<integer>20000</integer>", [](const auto& c) { return float(c.maxParticles); }, 10000},
        {"maxParticles", "<real>1e30</real>", [](const auto& c) { return float(c.maxParticles); }, 10000},
        {"maxParticles", "<real>-5</real>", [](const auto& c) { return float(c.maxParticles); }, 1},
        {"maxParticles", "<real>nan</real>", [](const auto& c) { return float(c.maxParticles); }, 1},
        {"particleLifespan", "<real>-2</real>", [](const auto& c) { return c.particleLifespan; }, 0},
        {"particleLifespanVariance", "<real>-0.5</real>", [](const auto& c) { return c.particleLifespanVariance; }, 0},
        {"speed", "<real>nan</real>", [](const auto& c) { return c.speed; }, 0},
        {"gravityy", "<real>-inf</real>", [](const auto& c) { return c.gravity.y; }, 0},
        {"angle", "<real>1e300</real>", [](const auto& c) { return c.angle; }, 0},  // beyond float
        {"startColorRed", "<string>oops</string>", [](const auto& c) { return c.startColor.r; }, 0},
        {"blendFuncSource", "<integer>12345</integer>", [](const auto& c) { return float(c.blendFuncSource); }, 770},
        {"blendFuncDestination", "<real>770.5</real>", [](const auto& c) { return float(c.blendFuncDestination); },
         771},
        {"emitterType", "<integer>3</integer>", [](const auto& c) { return float(c.emitterType); }, 0},
    };
    for (const auto& c : cases) {
        // All cases share the checks below, so the trace is what tells which key and element
        // failed.
        SCOPED_TRACE(std::string(c.key) + " = " + c.element);
        // The good speedVariance follows the bad key, so a loader that stopped at the first bad
        // value would miss it. The same file is rewritten on each pass, which works only if each
        // load reads it anew.
        write("Bad.plist", plist(entry(c.key, c.element) + entry("speedVariance", "<real>5</real>")));
        // Created anew for each case, so the count of one line below belongs to this load alone.
        qt::LogCapture log;
        qe::ParticleConfig config;
        ASSERT_TRUE(qe::loadParticleConfig("Bad.plist", config));
        EXPECT_FLOAT_EQ(c.read(config), c.expected);
        EXPECT_FLOAT_EQ(config.speedVariance, 5.0f);  // the rest still loads
        // An ASSERT, because the next lines index the first entry.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].message.find("Bad.plist"), std::string::npos) << log.lines()[0].message;
        // The message has to name the key as well as the file, so that whoever edits the plist can
        // find the value.
        EXPECT_NE(log.lines()[0].message.find(c.key), std::string::npos) << log.lines()[0].message;
    }
}

// Marks the border to the previous test: these values are unusual but have a clear reading, so
// they are accepted silently.
TEST_F(ParticleConfigTest, LenientValuesNeedNoCorrection) {
    // Text with spaces around it reads as the number 12.5, a duration of -7 is stored as -1, 99.9
    // particles become 99, and an emitter type of 1.0 counts as the whole number 1.
    write("Loose.plist", plist(entry("speed", "<string> 12.5 </string>") + entry("duration", "<real>-7</real>") +
                               entry("maxParticles", "<real>99.9</real>") + entry("emitterType", "<real>1.0</real>")));
    qt::LogCapture log;
    qe::ParticleConfig config;
    ASSERT_TRUE(qe::loadParticleConfig("Loose.plist", config));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FLOAT_EQ(config.speed, 12.5f);
    EXPECT_EQ(config.duration, -1.0f);  // any negative emits for ever
    // The fraction is dropped, not rounded, and no line is logged, unlike the fractional blend
    // factor in the previous test.
    EXPECT_EQ(config.maxParticles, 99);
    EXPECT_EQ(config.emitterType, qe::EmitterType::Radial);
}

// Three ways to have no usable dict: the root is an array, the XML ends early, or the file does
// not exist. Each must return false and log one line with the file's name.
TEST_F(ParticleConfigTest, UnusableFilesFailWithOneLine) {
    write("Array.plist", "<plist><array><real>1</real></array></plist>");
    write("Broken.plist", "<plist><dict><key>speed</key>");
    for (const char* name : {"Array.plist", "Broken.plist", "Absent.plist"}) {
        qt::LogCapture log;
        qe::ParticleConfig config;
        // A value left by the caller must not survive a failed load; the config comes back with
        // speed at its default of 0.
        config.speed = 4.0f;
        EXPECT_FALSE(qe::loadParticleConfig(name, config)) << name;
        EXPECT_EQ(config.speed, 0.0f) << name;
        ASSERT_EQ(log.lines().size(), 1u) << name;
        EXPECT_NE(log.lines()[0].message.find(name), std::string::npos) << log.lines()[0].message;
    }
}
