#pragma once
// A small sprite sheet written by the tests themselves: one plain PNG and a
// frame list naming every frame the enemies, weapons and power-ups look up,
// at the sizes the game's art has (pixels, twice the points). Shared by
// test_enemies and test_weapons.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Resources.h"
#include "engine/SpriteFrameCache.h"
#include "enemies/EnemySprites.h"
#include "entities/PhysicsEntity.h"
#include "support/HeadlessStage.h"
#include "support/TestSupport.h"

namespace qt {

struct TinyFrame {
    std::string m_strName;
    int m_iWidth;   // pixels
    int m_iHeight;  // pixels
};

inline std::vector<TinyFrame> tinySheetFrames() {
    std::vector<TinyFrame> frames;
    auto add = [&frames](const std::string& name, int w, int h) { frames.push_back({name, w, h}); };
    // Two full enemy looks, one with gaps, one without its normal frame.
    for (const char* base : {"32x32Blue_1_a", "32x32Blue_2_b"}) {
        add(std::string(base) + "_0.png", 64, 64);
        for (int i = 0; i < 5; ++i) add(std::string(base) + "_Tagged_" + std::to_string(i) + ".png", 64, 64);
    }
    add("32x32Green_1_a_0.png", 64, 64);
    add("32x32Green_1_a_Tagged_0.png", 64, 64);
    add("32x32Green_1_a_Tagged_3.png", 64, 64);
    add("32x32Red_4_d_Tagged_1.png", 64, 64);
    add("WHITE_8X8_ENMY_BULLET.png", 16, 16);
    add("BLASTER_BULLET_ORANGE.png", 12, 32);
    for (const char* pickup : {"DART_PICKUP_1.png", "BULLETS_PICKUP_1.png", "LASER_PICKUP_1.png",
                               "SPREAD_PICKUP_1.png", "MULTISPHERE_PICKUP_1.png"})
        add(pickup, 32, 32);
    for (int i = 0; i < 5; ++i) {
        add("Blaster_Idle_" + std::to_string(i) + ".png", 160, 80);
        add("COLLISION_ANIMATION_" + std::to_string(i) + ".png", 160, 80);
    }
    for (int i = 0; i < 10; ++i) add("SHIELD_ANIMATION_0_" + std::to_string(i) + ".png", 208, 120);
    return frames;
}

// Writes the sheet once per process; the directory joins the search paths.
inline const std::string& tinySheetDirectory() {
    static const std::string directory = [] {
        const std::string dir = makeTempDirectory("tinysheet");
        writeSolidPng(dir + "/QovTinySheet.png", 256, 256, SDL_Color{255, 255, 255, 255});
        std::string plist =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
        for (const TinyFrame& f : tinySheetFrames()) {
            char entry[512];
            std::snprintf(entry, sizeof entry,
                          "<key>%s</key>\n<dict>\n"
                          "<key>frame</key><string>{{0,0},{%d,%d}}</string>\n"
                          "<key>offset</key><string>{0,0}</string>\n"
                          "<key>rotated</key><false/>\n"
                          "<key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>\n"
                          "<key>sourceSize</key><string>{%d,%d}</string>\n</dict>\n",
                          f.m_strName.c_str(), f.m_iWidth, f.m_iHeight, f.m_iWidth, f.m_iHeight, f.m_iWidth,
                          f.m_iHeight);
            plist += entry;
        }
        plist +=
            "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n"
            "<key>size</key><string>{256,256}</string>\n"
            "<key>textureFileName</key><string>QovTinySheet.png</string>\n</dict>\n</dict>\n</plist>\n";
        if (FILE* out = std::fopen((dir + "/QovTinySheet.plist").c_str(), "wb")) {
            std::fwrite(plist.data(), 1, plist.size(), out);
            std::fclose(out);
        }
        qe::Resources::inst().addSearchPath(dir);
        return dir;
    }();
    return directory;
}

// Puts the sheet's frames into the cache (the headless stage empties the
// cache when it goes, so every test loads them again).
inline bool loadTinySheet() {
    tinySheetDirectory();
    return qe::SpriteFrameCache::inst()->addSpriteFramesWithFile("QovTinySheet.plist");
}

// A headless stage running a layer (so actions on its sprites run), a
// zero-gravity world stepped at 1/60 s, and the tiny sheet's frames.
class PlayfieldTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        ASSERT_TRUE(loadTinySheet());
        m_pScene = qe::Scene::create();
        m_pLayer = qe::Layer::create();
        m_pScene->addChild(m_pLayer.get());
        qe::Director::inst()->runWithScene(m_pScene.get());
        m_stage.frames(1);
    }
    // Objects handed to the autorelease pool (weapon pools among them) must
    // go while the world they have bodies in is still there.
    void TearDown() override { qe::AutoreleasePool::inst().drain(); }

    // Frames as the game scene runs them: the step, then the entity of
    // every body in the world's list ticks, then the director (actions).
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            m_world.Step(kDt, 10, 10);
            for (b2Body* body = m_world.GetBodyList(); body; body = body->GetNext())
                if (PhysicsEntity* entity = PhysicsEntity::fromBody(body)) entity->tick(kDt);
            m_stage.frames(1, kDt);
        }
    }

    int bodyCount() const { return m_world.GetBodyCount(); }

    HeadlessStage m_stage;
    b2World m_world{b2Vec2(0.0f, 0.0f)};
    qe::RefPtr<qe::Scene> m_pScene;
    qe::RefPtr<qe::Layer> m_pLayer;
};

// Something to shoot and dive at: a kinematic body (so tests can move it)
// with a small circle that meets nothing, standing in for the Blaster.
class TargetStub : public PhysicsEntity {
public:
    TargetStub(b2World* world, const b2Vec2& position) : PhysicsEntity(world, nullptr) {
        b2BodyDef def = bodyDef(b2_kinematicBody, position);
        m_pBody = world->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.25f;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.filter.maskBits = 0;  // meets nothing: only its position matters
        m_pFixture = m_pBody->CreateFixture(&fixture);
    }
};

// The playfield with one enemy type (blue, five frames) and a target for
// enemies to shoot and dive at.
class EnemyFieldTest : public PlayfieldTest {
protected:
    void SetUp() override {
        PlayfieldTest::SetUp();
        m_sprites.addType(kBlue1, "32x32Blue_1_a", 5);
        m_pTarget = std::make_unique<TargetStub>(&m_world, b2Vec2(7.5f, 2.5f));
    }
    void TearDown() override {
        m_pTarget.reset();
        PlayfieldTest::TearDown();
    }

    EnemySprites m_sprites;
    std::unique_ptr<TargetStub> m_pTarget;
};

// The next raw draw of the generator, without disturbing the sequence the
// caller goes on with: used to tell how many draws code made.
inline long peekDraw() {
    unsigned short state[3] = {0, 0, 0};
    unsigned short* current = seed48(state);  // returns the old state, sets a dummy one
    unsigned short saved[3] = {current[0], current[1], current[2]};
    seed48(saved);
    const long next = lrand48();
    seed48(saved);
    return next;
}

}  // namespace qt
