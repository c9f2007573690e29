/*
 * Gives weapons their neutral defaults: an idle tick, no reported kind, and a switch that keeps
 * flag, body and sprite in step.
 */
#include "entities/Weapon.h"

namespace qov {

Weapon::Weapon(b2World* world, qe::Node* parent, eSource source) : PhysicsEntity(world, parent), m_eSource(source) {}

Weapon::~Weapon() = default;

void Weapon::tick(float) {}

void Weapon::SetActive(bool on) {
    m_bActive = on;
    // Either part may be missing; the flag changes regardless.
    if (m_pBody) m_pBody->SetEnabled(on);
    if (m_pSprite) m_pSprite->setVisible(on);
}

LaserBlastWeapon* Weapon::IsLaser() { return nullptr; }

BallWeapon* Weapon::IsBall() { return nullptr; }

}  // namespace qov
