#pragma once
// Records which fixtures touch while the physics world steps. The game never
// reacts inside the step: the frame update walks the recorded pairs after
// it (see GameScene::walkContacts).

#include <box2d/box2d.h>

#include <vector>

namespace qov {

// One touching pair, exactly as the contact reports it. The reversed pair
// is a different value.
struct contactData {
    b2Fixture* m_pFixtureA = nullptr;
    b2Fixture* m_pFixtureB = nullptr;
    bool operator==(const contactData& other) const {
        return m_pFixtureA == other.m_pFixtureA && m_pFixtureB == other.m_pFixtureB;
    }
};

class ContactListener : public b2ContactListener {
public:
    ContactListener() = default;
    ~ContactListener() override = default;

    // Appends the pair; no duplicate test.
    void BeginContact(b2Contact* contact) override;
    // Removes the first equal pair, keeping the order of the rest.
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override {}
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override {}

    // The pairs touching now, in the order in which they began.
    std::vector<contactData> m_vContacts;
};

}  // namespace qov
