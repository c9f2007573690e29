/*
 * Releases power-ups in type order as tag counts come up, and records which have been picked up.
 * buildPowerUps() and buildIcons() fill two arrays indexed by type; releaseIfDue() then steps
 * through the pick-ups with m_iNextPowerUp until clear() sends it back to the first. While the Bug
 * Blaster timer runs, nothing is released.
 */
#include "game/PowerUpBoard.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "config/GameGlobal.h"
#include "engine/Sprite.h"
#include "entities/PowerUp.h"

namespace qov {

void PowerUpBoard::free() {
    for (PowerUp* powerUp : m_vPowerUps) delete powerUp;
    // Emptied so that the destructor's own call to free() deletes nothing twice.
    m_vPowerUps.clear();
}

void PowerUpBoard::buildPowerUps(b2World* world, qe::Node* sheet) {
    m_vPowerUps.clear();
    for (int type = 0; type < kPowerUpCount; ++type) {
        auto* powerUp = new PowerUp(static_cast<PowerUp::ePowerUpTypes>(type), world, sheet);
        powerUp->SetActive(false, b2Vec2(0.0f, 0.0f));
        m_vPowerUps.push_back(powerUp);
    }
    m_iNextPowerUp = 0;
    const GameGlobal& g = GameGlobal::inst();
    m_sPowerUpTags.clear();
    for (const PowerUpKind& kind : kPowerUpKinds) m_sPowerUpTags.insert((g.*kind.releaseTag).m_iValue);
}

void PowerUpBoard::buildIcons(qe::Node* sheet) {
    for (int type = 0; type < kPowerUpCount; ++type) {
        qe::Sprite* icon =
            qe::Sprite::createWithSpriteFrameName(PowerUp::GetFileForType(static_cast<PowerUp::ePowerUpTypes>(type)));
        m_pPowerUpIcons[type] = icon;
        // A null icon keeps its slot; pickedUp() and clear() test for it.
        if (!icon) continue;
        icon->setPosition(100.0f + 16.0f * static_cast<float>(type), 16.0f);
        icon->setVisible(false);
        sheet->addChild(icon, 11);
    }
}

void PowerUpBoard::releaseIfDue(int tags, const b2Vec2& at) {
    // The exact test against 0 works because tickBugBlaster() clamps to 0. Once the last type is
    // released the index equals the size, and nothing more falls until clear().
    if (m_sPowerUpTags.count(tags) && m_fBugBlasterTime == 0.0f &&
        m_iNextPowerUp < static_cast<int>(m_vPowerUps.size()) && !m_vPowerUps[m_iNextPowerUp]->m_bActive) {
        m_vPowerUps[m_iNextPowerUp]->SetActive(true, at);
        m_iNextPowerUp += 1;
    }
}

void PowerUpBoard::pickedUp(int type) {
    if (type < 0 || type >= kPowerUpCount) return;
    m_bGotPowerUp[type] = true;
    if (m_pPowerUpIcons[type]) m_pPowerUpIcons[type]->setVisible(true);
}

void PowerUpBoard::clear() {
    m_iNextPowerUp = 0;
    for (PowerUp* powerUp : m_vPowerUps) powerUp->SetActive(false, b2Vec2(0.0f, 0.0f));
    for (qe::Sprite* icon : m_pPowerUpIcons)
        if (icon) icon->setVisible(false);
}

bool PowerUpBoard::anyNear(const b2Vec2& centre) const {
    for (const PowerUp* powerUp : m_vPowerUps) {
        if (!powerUp->m_bActive || !powerUp->m_pBody) continue;
        // Compared squared, without a root: 0.3125 is a reach of about 0.56 m.
        if ((powerUp->m_pBody->GetWorldCenter() - centre).LengthSquared() < kReach2) return true;
    }
    return false;
}

bool PowerUpBoard::allCollected() const {
    return std::all_of(std::begin(m_bGotPowerUp), std::end(m_bGotPowerUp), [](bool got) { return got; });
}

bool PowerUpBoard::tickBugBlaster(float dt, float fireTime) {
    if (m_fBugBlasterTime == 0.0f) return false;
    // With 0.01 s left and a dt of 0.02 the clamp gives 0, yet this call still returns true; the
    // next returns false.
    m_fBugBlasterTime = std::clamp(m_fBugBlasterTime - dt, 0.0f, fireTime);
    return true;
}

}  // namespace qov
