// The contact walk: after the physics step every recorded pair goes to
// exactly one reaction: the first of the tests below, in their order, that
// matches takes it. Reactions only note objects in the frame's lists; the lists
// are worked off after the walk, so nothing is deactivated, returned to a pool
// or scored while the pairs are being walked.

#include <box2d/box2d.h>

#include <algorithm>

#include "config/GameGlobal.h"
#include "enemies/Enemy.h"
#include "engine/Assert.h"
#include "engine/Sprite.h"
#include "entities/Ball.h"
#include "entities/BallManager.h"
#include "entities/Blaster.h"
#include "entities/CollisionCategories.h"
#include "entities/LaserBlastWeapon.h"
#include "entities/LaserManager.h"
#include "entities/PowerUp.h"
#include "entities/Projectile.h"
#include "entities/Weapon.h"
#include "entities/WorldBounds.h"
#include "game/ContactListener.h"
#include "game/ContactRouting.h"
#include "game/GameScene.h"
#include "text/GameText.h"

namespace qov {

void GameScene::FrameEvents::clear() {
    hitEnemies.clear();
    spentProjectiles.clear();
    spentWeapons.clear();
    spentPowerUps.clear();
    ballLost = false;
    nearPowerUp = false;
    anyHit = false;
}

void GameScene::FrameEvents::addHitEnemy(Enemy* enemy) {
    auto at = std::lower_bound(hitEnemies.begin(), hitEnemies.end(), enemy, ByCreation());
    if (at == hitEnemies.end() || *at != enemy) hitEnemies.insert(at, enemy);
}

void GameScene::walkContacts(FrameEvents& events) {
    const std::vector<contactData>& contacts = m_playfield.contactListener()->m_vContacts;
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        const contactData pair = contacts[i];

        // Ball lost: through the bottom, or fallen out of sight.
        if (CollisionBetween(m_playfield.worldBounds(), m_playfield.ball(), pair) ||
            (m_playfield.ball()->m_pSprite && m_playfield.ball()->m_pSprite->position().y < -10.0f)) {
            onBallLost(events);
            continue;
        }

        // Ball home.
        if (CollisionBetween(m_playfield.blaster(), m_playfield.ball(), pair)) {
            onBallHome();
            continue;
        }

        // The ball touches something: enemies are tagged, bullets destroyed.
        if (b2Fixture* other = BallCollision(m_playfield.ball(), pair)) {
            PhysicsEntity* entity = PhysicsEntity::fromFixture(other);
            if (hasCategory(other, kCat_Enemy) && entity) {
                auto* enemy = static_cast<Enemy*>(entity);
                // A boss that has just appeared cannot be struck.
                if (enemy->m_fInvincibleTime == 0.0f) {
                    events.addHitEnemy(enemy);
                    if (m_playfield.blaster()->m_pBallJoint) m_score.tetherTag();
                    playEffect(m_music.tagEffect());
                    events.anyHit = true;
                }
            } else if (hasCategory(other, kCat_Projectile) && entity) {
                events.spentProjectiles.push_back(static_cast<Projectile*>(entity));
            }
            continue;
        }

        // The hull picks up power-ups.
        if (b2Fixture* other = BlasterCollision(m_playfield.blaster(), pair)) {
            PhysicsEntity* entity = PhysicsEntity::fromFixture(other);
            if (hasCategory(other, kCat_PowerUp) && entity) {
                auto* powerUp = static_cast<PowerUp*>(entity);
                if (powerUp->m_bActive) {
                    onPowerUpPickedUp(powerUp);
                    events.spentPowerUps.push_back(powerUp);
                }
            }
            continue;
        }

        // The hit circle takes bullets and ramming enemies.
        if (b2Fixture* other = BlasterDamageCollision(m_playfield.blaster(), pair)) {
            PhysicsEntity* entity = PhysicsEntity::fromFixture(other);
            if (hasCategory(other, kCat_Projectile) && entity) {
                auto* bullet = static_cast<Projectile*>(entity);
                m_playfield.blaster()->ProjectileHit(bullet->m_fDamage);
                showDamageWarnings();
                events.spentProjectiles.push_back(bullet);
            } else if (hasCategory(other, kCat_Enemy) && entity) {
                m_playfield.blaster()->ProjectileHit(1.0f);
                showDamageWarnings();
                events.addHitEnemy(static_cast<Enemy*>(entity));
                m_music.requestTagSound();
                events.anyHit = true;
            }
            continue;
        }

        // A weapon meets an enemy.
        b2Fixture* weapon = nullptr;
        if (b2Fixture* enemyFixture = WeaponCollision(pair, &weapon)) {
            if (PhysicsEntity* entity = PhysicsEntity::fromFixture(enemyFixture)) {
                events.addHitEnemy(static_cast<Enemy*>(entity));
                m_music.requestTagSound();
                events.anyHit = true;
            }
            if (PhysicsEntity* spent = PhysicsEntity::fromFixture(weapon))
                events.spentWeapons.push_back(static_cast<Weapon*>(spent));
            continue;
        }

        // A bullet met a wall, the top or a weapon.
        if (b2Fixture* bullet = ProjectileCollision(pair)) {
            if (PhysicsEntity* entity = PhysicsEntity::fromFixture(bullet))
                events.spentProjectiles.push_back(static_cast<Projectile*>(entity));
            continue;
        }

        // A weapon met a wall or something else that is not an enemy.
        if (b2Fixture* spent = WeaponCollision(pair)) {
            if (PhysicsEntity* entity = PhysicsEntity::fromFixture(spent))
                events.spentWeapons.push_back(static_cast<Weapon*>(entity));
            continue;
        }

        // A power-up bounced up to the top edge.
        if (b2Fixture* powerUp = PowerUpCollisionWorld(pair)) {
            if (PhysicsEntity* entity = PhysicsEntity::fromFixture(powerUp))
                events.spentPowerUps.push_back(static_cast<PowerUp*>(entity));
            continue;
        }
    }
}

void GameScene::showDamageWarnings() {
    GameGlobal& g = GameGlobal::inst();
    GameText* texts = GameText::sharedManager();
    const float hp = m_playfield.blaster()->m_fHitPoints;
    const qe::Point centre(m_winSize.width * 0.5f, m_winSize.height * 0.5f);
    const qe::Point below(centre.x, centre.y - 40.0f);
    const auto warn = [&](TextId title, TextId detail, const qe::Color3B& colour) {
        const PopupStack::Line lines[] = {
            {showPopup(centre, texts->GetText(title), 1.5f, colour, 1.0f, 2.0f, 0.0f, 11, false), centre},
            {showPopup(below, texts->GetText(detail), 1.5f, colour, 0.75f, 1.5f, 0.0f, 11, false), below}};
        m_popupStack.place(lines);
    };
    if (hp <= g.BlasterDownState2Health.m_fValue) {
        warn(TextId::Danger, TextId::HullCritical, qe::colors::kRed);
    } else if (hp <= g.BlasterDownState1Health.m_fValue) {
        warn(TextId::Warning, TextId::HullDamaged, qe::colors::kYellow);
    }
}

void GameScene::returnSpentWeapons(const FrameEvents& events) {
    for (Weapon* weapon : events.spentWeapons) {
        LaserBlastWeapon* bolt = weapon->IsLaser();
        if (!bolt) continue;  // ball weapons stay where they are
        const int type = static_cast<int>(bolt->m_eType);
        QE_ASSERT(type >= 0 && type <= 5, "laser bolt type out of range");
        if (type < 0 || type > 5) continue;
        const int pool = type / 2;
        if (bolt->m_eSource == Weapon::kSource_Blaster) {
            if (m_playfield.laserManager(pool)) m_playfield.laserManager(pool)->LaserDestroyed(bolt);
        } else if (m_playfield.ballManager()) {
            m_playfield.ballManager()->Return(pool, bolt);
        }
    }
}

}  // namespace qov
