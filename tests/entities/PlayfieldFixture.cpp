/*
 * Prepares the play field for each test and moves it on in fixed steps. The images and the sprite
 * sheet are generated once, on first use, and their directory stays on the search path for later
 * tests, while the scene and the world are made anew for each one. A test then advances either the
 * physics alone or physics and stage frames together. Contacts are recorded only if the test hands
 * a counter to the world itself.
 */
#include "PlayfieldFixture.h"

#include <cstdio>
#include <fstream>

#include "engine/Director.h"
#include "engine/Resources.h"
#include "engine/SpriteFrameCache.h"
#include "support/TestSupport.h"

namespace pf {
namespace {

// The range includes both ends: 0 to 4 makes five frames. A name without a number needs first and
// last equal, or the same key would be written more than once.
struct FrameSpec {
    const char* format;  // one %d, or none
    int first;
    int last;
    int w;  // pixels (2x)
    int h;
};

// Sizes are those of the real art in pixels; every frame cuts the same
// corner of the sheet (frames are told apart by identity, not by picture).
const FrameSpec kFrames[] = {
    {"Blaster_Idle_%d.png", 0, 4, 160, 80},
    {"Blaster_Down1_Idle_%d.png", 0, 4, 160, 80},
    {"Blaster_Down2_Idle_%d.png", 0, 4, 160, 80},
    {"Blaster_Down2_Trans_%d.png", 0, 4, 160, 80},
    {"COLLISION_ANIMATION_%d.png", 0, 4, 200, 104},
    {"SHIELD_ANIMATION_0_%d.png", 0, 9, 208, 120},
    {"BLASTER_EXPL_%d.png", 0, 21, 256, 256},
    {"SPHERE_%d_10x10.png", 0, 3, 20, 20},
    {"SPHERE_LIGHTNING_%d.png", 0, 4, 72, 72},
    {"WHITE_8X8_ENMY_BULLET.png", 0, 0, 16, 16},
};

std::string writeAssets() {
    const std::string dir = qt::makeTempDirectory("playfield_assets");
    // All frames start at (2, 2) and the largest is 256 x 256, ending at 258, so 260 just holds
    // it. A larger frame needs a larger image here and a matching size in the metadata below.
    qt::writeSolidPng(dir + "/PlayfieldTest.png", 260, 260, {255, 255, 255, 255});
    qt::writeSolidPng(dir + "/IN_GAME_HUD_EMPTY.png", 960, 640, {255, 255, 255, 128});
    qt::writeSolidPng(dir + "/TILE_1.png", 960, 1280, {40, 40, 80, 255});

    // The stream closes when the function returns, so the list is complete on disk before a caller
    // learns the directory.
    std::ofstream plist(dir + "/PlayfieldTest.plist");
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    char name[128];
    for (const FrameSpec& spec : kFrames) {
        for (int i = spec.first; i <= spec.last; ++i) {
            // For a format without %d the extra argument is simply ignored.
            std::snprintf(name, sizeof name, spec.format, i);
            plist << "<key>" << name << "</key>\n<dict>\n"
                  << "<key>frame</key><string>{{2,2},{" << spec.w << "," << spec.h << "}}</string>\n"
                  << "<key>offset</key><string>{0,0}</string>\n"
                  << "<key>rotated</key><false/>\n"
                  << "<key>sourceColorRect</key><string>{{0,0},{" << spec.w << "," << spec.h << "}}</string>\n"
                  << "<key>sourceSize</key><string>{" << spec.w << "," << spec.h << "}</string>\n"
                  << "</dict>\n";
        }
    }
    plist << "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n"
          << "<key>size</key><string>{260,260}</string>\n"
          << "<key>textureFileName</key><string>PlayfieldTest.png</string>\n</dict>\n</dict>\n</plist>\n";
    return dir;
}

}  // namespace

const std::string& testAssetDirectory() {
    static const std::string dir = writeAssets();
    return dir;
}

// The pointers are stored for comparison only and never followed, so entries may outlast their
// fixtures.
void ContactCounter::BeginContact(b2Contact* contact) {
    m_vBegun.emplace_back(contact->GetFixtureA(), contact->GetFixtureB());
}

int ContactCounter::count(const b2Fixture* a, const b2Fixture* b) const {
    int n = 0;
    // Box2D decides which fixture becomes A, so both orders have to match.
    for (const auto& [x, y] : m_vBegun)
        if ((x == a && y == b) || (x == b && y == a)) ++n;
    return n;
}

void PlayfieldTest::SetUp() {
    // Static because gtest builds a new fixture object for every test; a member would add the
    // directory again each time.
    static bool s_bPathAdded = false;
    if (!s_bPathAdded) {
        // Ours first, so the test sheet wins over any real art.
        auto paths = qe::Resources::inst().searchPaths();
        paths.insert(paths.begin(), testAssetDirectory());
        qe::Resources::inst().setSearchPaths(paths);
        s_bPathAdded = true;
    }
    // On failure this returns before the scene and the world exist, and gtest then skips the test
    // body.
    ASSERT_TRUE(qe::SpriteFrameCache::inst()->addSpriteFramesWithFile("PlayfieldTest.plist"));
    m_pScene = qe::Scene::create();
    qe::Director::inst()->runWithScene(m_pScene);
    m_stage.frames(1);
    m_pWorld = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
}

void PlayfieldTest::TearDown() {}

void PlayfieldTest::stepWorld(int count) {
    // Sixty steps are one second. The stage does not run, so actions stand still.
    for (int i = 0; i < count; ++i) m_pWorld->Step(kStep, 10, 10);
}

void PlayfieldTest::step(int count, const std::function<void()>& each) {
    for (int i = 0; i < count; ++i) {
        m_pWorld->Step(kStep, 10, 10);
        // The callback sees the bodies already moved but the actions not yet advanced. Calling an
        // empty std::function would throw, hence the check.
        if (each) each();
        m_stage.frames(1, kStep);
    }
}

}  // namespace pf
