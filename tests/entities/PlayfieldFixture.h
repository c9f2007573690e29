#pragma once
// A headless stage with a running scene, a zero-gravity world and a small
// sprite sheet holding every frame the play field looks up (at the sizes of
// the real art), plus the HUD and background images.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/GameGlobal.h"
#include "engine/Layer.h"
#include "support/HeadlessStage.h"

namespace pf {

// Writes the sheet and images once per process; returns their directory.
const std::string& testAssetDirectory();

// Sets a float tuning value for the life of the guard.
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

class PlayfieldTest : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    // Steps the world (and runs one stage frame, for actions) `count` times,
    // calling `each` after every world step.
    void step(int count = 1, const std::function<void()>& each = {});
    void stepWorld(int count = 1);

    qt::HeadlessStage m_stage;
    qe::Scene* m_pScene = nullptr;
    std::unique_ptr<b2World> m_pWorld;
};

}  // namespace pf
