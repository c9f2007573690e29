#pragma once
// The play field the entity, enemy and weapon tests stand on: a headless
// stage running a scene with a layer (so actions on sprites run), a world
// without gravity stepped at 1/60 s, and a small sprite sheet written by the
// tests themselves that names every frame the play field looks up, at the
// sizes of the real art (pixels, twice the points), plus the HUD and
// background images. A few enemy looks have gaps on purpose.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/GameGlobal.h"
#include "enemies/EnemySprites.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "entities/PhysicsEntity.h"
#include "support/HeadlessStage.h"

namespace pf {

using namespace qov;

// Writes the sheet and images once per process; returns their directory,
// which is put first on the search path.
const std::string& testAssetDirectory();
// Puts the sheet's frames into the cache (the headless stage empties the
// cache when it goes, so every test loads them again).
bool loadTestSheet();

// Sets a tuning value for the life of the guard.
class TuningGuard {
public:
    TuningGuard(GFloat& variable, float value) : m_pFloat(&variable), m_fOld(variable.m_fValue) {
        variable.m_fValue = value;
    }
    TuningGuard(GInt& variable, int value) : m_pInt(&variable), m_iOld(variable.m_iValue) { variable.m_iValue = value; }
    ~TuningGuard() {
        if (m_pFloat) m_pFloat->m_fValue = m_fOld;
        if (m_pInt) m_pInt->m_iValue = m_iOld;
    }
    TuningGuard(const TuningGuard&) = delete;
    TuningGuard& operator=(const TuningGuard&) = delete;

private:
    GFloat* m_pFloat = nullptr;
    float m_fOld = 0.0f;
    GInt* m_pInt = nullptr;
    int m_iOld = 0;
};

// Counts BeginContact per pair of fixtures (either order).
class ContactCounter : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;
    int count(const b2Fixture* a, const b2Fixture* b) const;
    int total() const { return static_cast<int>(m_vBegun.size()); }

private:
    std::vector<std::pair<const b2Fixture*, const b2Fixture*>> m_vBegun;
};

// Something to shoot and dive at: a kinematic body (so tests can move it)
// with a small circle that meets nothing, standing in for the Blaster.
class TargetStub : public PhysicsEntity {
public:
    TargetStub(b2World* world, const b2Vec2& position);
};

class PlayfieldTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr float kStep = kDt;

    void SetUp() override;
    // Objects handed to the autorelease pool (weapon pools among them) must
    // go while the world they have bodies in is still there.
    void TearDown() override;

    // Frames as the game scene runs them: the step, then the entity of
    // every body in the world's list ticks, then the director (actions).
    void step(int frames = 1);
    // The world's step alone.
    void stepWorld(int count = 1);
    int bodyCount() const { return m_world.GetBodyCount(); }
    // Children a test put on the scene, the fixture's layer aside.
    std::size_t addedToScene() const { return m_pScene->children().size() - 1; }

    qt::HeadlessStage m_stage;
    std::unique_ptr<b2World> m_pWorld = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    b2World& m_world = *m_pWorld;
    qe::Scene* m_pScene = nullptr;   // the running scene
    qe::RefPtr<qe::Layer> m_pLayer;  // a layer on it
};

// The play field with one enemy type (blue, five frames) and a target for
// enemies to shoot and dive at.
class EnemyFieldTest : public PlayfieldTest {
protected:
    void SetUp() override;
    void TearDown() override;

    EnemySprites m_sprites;
    std::unique_ptr<TargetStub> m_pTarget;
};

// The next raw draw of the generator, without disturbing the sequence the
// caller goes on with: used to tell how many draws code made.
long peekDraw();

}  // namespace pf
