/*
 * Gives playfield tests a small made-up art set, a physics world and a scene to run in. The art is
 * written to a temporary directory once per process and put on the search paths, while the sheet
 * is loaded again in each set-up, because a stage that goes empties the sprite frame cache. Tests
 * then advance either everything together, physics, entities and drawing, or the physics world
 * alone. Small helpers count contacts, offer a target that touches nothing, and look ahead in the
 * random sequence.
 */
#include "support/PlayfieldFixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/Director.h"
#include "engine/Rand48.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "support/TestSupport.h"

using namespace qov;

namespace pf {
namespace {

// One row stands for the frames `first` to `last`, both included: 0 and 4 give five names. A name
// without %d has 0 and 0, so that it is written once.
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
    {"BLASTER_BULLET_ORANGE.png", 0, 0, 12, 32},
    {"DART_PICKUP_1.png", 0, 0, 32, 32},
    {"BULLETS_PICKUP_1.png", 0, 0, 32, 32},
    {"LASER_PICKUP_1.png", 0, 0, 32, 32},
    {"SPREAD_PICKUP_1.png", 0, 0, 32, 32},
    {"MULTISPHERE_PICKUP_1.png", 0, 0, 32, 32},
    // Two full enemy looks, one with gaps, one without its normal frame.
    {"32x32Blue_1_a_0.png", 0, 0, 64, 64},
    {"32x32Blue_1_a_Tagged_%d.png", 0, 4, 64, 64},
    {"32x32Blue_2_b_0.png", 0, 0, 64, 64},
    {"32x32Blue_2_b_Tagged_%d.png", 0, 4, 64, 64},
    {"32x32Green_1_a_0.png", 0, 0, 64, 64},
    {"32x32Green_1_a_Tagged_0.png", 0, 0, 64, 64},
    {"32x32Green_1_a_Tagged_3.png", 0, 0, 64, 64},
    {"32x32Red_4_d_Tagged_1.png", 0, 0, 64, 64},
};

// Writes the pictures and a plist describing the sheet. All frames start at {2,2}, so the largest,
// 256 x 256, ends at 258 and still fits the 260 x 260 sheet; a larger frame needs a larger
// picture, and the size in the metadata has to follow.
std::string writeAssets() {
    const std::string dir = qt::makeTempDirectory("playfield_assets");
    qt::writeSolidPng(dir + "/PlayfieldTest.png", 260, 260, {255, 255, 255, 255});
    qt::writeSolidPng(dir + "/IN_GAME_HUD_EMPTY.png", 960, 640, {255, 255, 255, 128});
    qt::writeSolidPng(dir + "/TILE_1.png", 960, 1280, {40, 40, 80, 255});

    std::ofstream plist(dir + "/PlayfieldTest.plist");
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    char name[128];
    for (const FrameSpec& spec : kFrames) {
        for (int i = spec.first; i <= spec.last; ++i) {
            // For a format without %d the surplus argument is evaluated and ignored, so both kinds
            // of name go through the same call.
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
    // The stream closes as the function returns, so the plist is completely written before a
    // caller can load it.
    return dir;
}

}  // namespace

const std::string& testAssetDirectory() {
    // The initializer of a static local runs once, so the files are written and the path inserted
    // on the first call; later calls just return the name. Without this, each test would add
    // another directory to the search paths.
    static const std::string dir = [] {
        const std::string written = writeAssets();
        // Ours first, so the test sheet wins over any real art.
        auto paths = qe::Resources::inst().searchPaths();
        paths.insert(paths.begin(), written);
        qe::Resources::inst().setSearchPaths(paths);
        return written;
    }();
    return dir;
}

bool loadTestSheet() {
    // Called for its effect on the search paths, without which the plist below would not be found
    // by its bare name.
    testAssetDirectory();
    return qe::SpriteFrameCache::inst()->addSpriteFramesWithFile("PlayfieldTest.plist");
}

// Box2D calls this from within Step when two fixtures start touching. Pairs are added and not
// taken out at the end of a contact, so fixtures that part and meet again are listed twice.
void ContactCounter::BeginContact(b2Contact* contact) {
    m_vBegun.emplace_back(contact->GetFixtureA(), contact->GetFixtureB());
}

// Box2D may report a pair in either order, so both are matched: (a, b) followed later by (b, a)
// counts as 2. The pointers are compared but not followed.
int ContactCounter::count(const b2Fixture* a, const b2Fixture* b) const {
    int n = 0;
    for (const auto& [x, y] : m_vBegun)
        if ((x == a && y == b) || (x == b && y == a)) ++n;
    return n;
}

TargetStub::TargetStub(b2World* world, const b2Vec2& position) : PhysicsEntity(world, nullptr) {
    b2BodyDef def = bodyDef(b2_kinematicBody, position);
    m_pBody = world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.25f;
    b2FixtureDef fixture;
    // The shape and the definitions can be locals, because Box2D clones the shape and copies the
    // settings when it creates the fixture.
    fixture.shape = &circle;
    fixture.filter.maskBits = 0;  // meets nothing: only its position matters
    m_pFixture = m_pBody->CreateFixture(&fixture);
}

void PlayfieldTest::SetUp() {
    // The sheet comes before anything that could ask for its frames. If loading fails, the ASSERT
    // leaves this function and GoogleTest skips the test body.
    ASSERT_TRUE(loadTestSheet());
    m_pScene = qe::Scene::create();
    m_pLayer = qe::Layer::create();
    m_pScene->addChild(m_pLayer.get());
    qe::Director::inst()->runWithScene(m_pScene);
    m_stage.frames(1);
}

void PlayfieldTest::TearDown() { qe::AutoreleasePool::inst().drain(); }

void PlayfieldTest::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Physics moves first, entities then tick on the new positions, and the frame is drawn
        // last, so that what is drawn belongs to the same step.
        m_world.Step(kDt, 10, 10);
        // GetNext is read after the tick, so a tick must not destroy the body it runs for. Bodies
        // that belong to no entity are passed over.
        for (b2Body* body = m_world.GetBodyList(); body; body = body->GetNext())
            if (PhysicsEntity* entity = PhysicsEntity::fromBody(body)) entity->tick(kDt);
        m_stage.frames(1, kDt);
    }
}

// Advances physics by kStep with no entity ticks and no frames, for tests where nothing but the
// bodies' motion and contacts should happen.
void PlayfieldTest::stepWorld(int count) {
    for (int i = 0; i < count; ++i) m_world.Step(kStep, 10, 10);
}

void EnemyFieldTest::SetUp() {
    PlayfieldTest::SetUp();
    // Must follow the base set-up, which loads the sheet holding the 32x32Blue_1_a frames.
    m_sprites.addType(kBlue1, "32x32Blue_1_a", 5);
    m_pTarget = std::make_unique<TargetStub>(&m_world, b2Vec2(7.5f, 2.5f));
}

void EnemyFieldTest::TearDown() {
    // The target was made in the world after the base set-up, so it goes first, in reverse order.
    m_pTarget.reset();
    PlayfieldTest::TearDown();
}

// Tells what the next draw will be without using it up: the state is saved, one number drawn and
// the state put back. Two calls in a row give the same number, and so does the next real draw,
// which lets a test work out a random choice beforehand.
long peekDraw() {
    const std::uint64_t saved = qe::rand48::state();
    const long next = qe::rand48::next();
    qe::rand48::setState(saved);
    return next;
}

}  // namespace pf
