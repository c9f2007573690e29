#include "enemies/Enemy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "config/GameGlobal.h"
#include "enemies/DiveManager.h"
#include "enemies/EnemyPool.h"
#include "enemies/EnemyTypeData.h"
#include "enemies/RandomDraw.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Maths.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "entities/CollisionCategories.h"
#include "entities/Projectile.h"
#include "entities/TagDisplayCache.h"
#include "entities/TextPopup.h"

namespace qov {

namespace {

constexpr int kSpriteTag = 2;
constexpr int kSpriteZ = 11;
constexpr float kSpawnHeightAbove = 160.0f;  // pixels above the spawn band
constexpr float kDropImpulse = -6.5f;        // N s, downwards onto the field
constexpr float kLinearDamping = 1.0f;
constexpr float kMaxInvincibleTime = 0.5f;  // seconds a fresh boss keeps after its first frame
constexpr float kShotDecisionTime = 1.0f;   // seconds between shot decisions
constexpr float kHitDamage = 50.0f;
constexpr qe::Color3B kTaggedColour{166, 166, 166};
constexpr const char* kBulletFrame = "WHITE_8X8_ENMY_BULLET.png";

}  // namespace

Enemy::Enemy() : PhysicsEntity(nullptr, nullptr) {}

Enemy::Enemy(b2World* world, qe::Node* parent, qe::Node* spriteParent, EnemyTypeData* type, bool boss,
             PhysicsEntity* target, TagDisplayCache* cache)
    : PhysicsEntity(world, parent, spriteParent) {
    enter(type, boss, target, cache);
}

void Enemy::spawn(b2World* world, qe::Node* parent, qe::Node* spriteParent, EnemyTypeData* type, bool boss,
                  PhysicsEntity* target, TagDisplayCache* cache, std::span<const RestingPlace> occupied) {
    leave();
    enterWorld(world, parent, spriteParent);
    enter(type, boss, target, cache, occupied);
}

Enemy::RestingPlace Enemy::restingPlace() const {
    if (!m_pSprite) return {m_landing, 0.0f};
    const qe::Size size = m_pSprite->contentSize();
    const float radius = 0.5f * std::max(size.width, size.height) * std::fabs(m_pSprite->scale());
    return {m_bEntering ? m_landing : m_pSprite->position(), radius};
}

void Enemy::resetState() {
    m_pTarget = nullptr;
    m_dive = DiveManager(this);
    m_iMoveMode = kMoveBasic;
    m_vAimPoint = b2Vec2(0.0f, 0.0f);
    m_uScore = 0;
    m_fShootChance = 0.0f;
    m_fMoveChance = 0.1f;
    m_fRestPeriod = 0.0f;
    m_fLowSpeed = 0.0f;
    m_fHighSpeed = 0.0f;
    m_fShootTimer = 0.0f;
    m_fMoveTimer = 0.0f;
    m_fHitpoints = 50.0f;
    m_fAimSpeed = 0.0f;
    m_fAimTimer = 0.0f;
    m_fDiveChance = 0.0f;
    m_fDiveTimer = -0.5f;
    m_fHoverHeight = 0.0f;
    m_landing = qe::Point();
    m_sWinSize = qe::Size();
    m_bTagged = false;
    m_bEntering = true;
    m_bBoss = false;
    m_fInvincibleTime = 0.0f;
    m_pProjectile = nullptr;
    m_pTagPopup = nullptr;
    m_pTagDisplayCache = nullptr;
    m_pTypeData = nullptr;
    m_pAnimAction.reset();
}

void Enemy::enter(EnemyTypeData* type, bool boss, PhysicsEntity* target, TagDisplayCache* cache,
                  std::span<const RestingPlace> occupied) {
    resetState();
    m_pTarget = target;
    m_bBoss = boss;
    m_pTagDisplayCache = cache;
    m_pTypeData = type;

    const GameGlobal& tuning = GameGlobal::inst();
    m_sWinSize = qe::Director::inst()->winSize();
    const float w = m_sWinSize.width;
    const float h = m_sWinSize.height;
    if (const b2Body* targetBody = GetTargetBody()) m_vAimPoint = targetBody->GetWorldCenter();

    // Without a node to hold it the sprite would not outlive the frame.
    if (m_pTypeData && m_pSpriteOwner) m_pSprite = spriteOfType();

    // Somewhere across the field between the edge offsets, in a band a third
    // of the screen high above its top, and a hover height: x, then y, then
    // the hover draw. With other ships about, the best of several draws.
    const float edge = tuning.kEnemy_Edge_Offset.m_fValue;
    // The drop's impulse over the box's mass, spent against the damping:
    // the distance it falls before it comes to rest (pixels).
    const qe::Size box = m_pSprite ? m_pSprite->contentSize() : qe::Size();
    const float mass = toMetres(box.width) * toMetres(box.height) * fixtureKindInfo(FixtureKind::Enemy).m_fDensity;
    const float fall = mass > 0.0f ? -kDropImpulse / mass / kLinearDamping * kPTM_Ratio : 0.0f;
    const float radius = 0.5f * std::max(box.width, box.height) * (m_bBoss ? tuning.Boss_Scale.m_fValue : 1.0f);
    float x = 0.0f;
    float y = 0.0f;
    float bestGap = -std::numeric_limits<float>::max();
    const int draws = occupied.empty() ? 1 : kPlacementDraws;
    for (int i = 0; i < draws; ++i) {
        const float cx = edge + static_cast<float>(drawPick(static_cast<long>(w - 2.0f * edge)));
        const float cy = h - static_cast<float>(drawPick(static_cast<long>(h / 3.0f))) + kSpawnHeightAbove;
        const float hover = static_cast<float>(0.9 * h - 0.3 * h * drawUniform());
        const qe::Point rest(cx, std::max(hover, cy - fall));
        // The room left to the nearest ship, edge to edge (negative: they
        // would cover each other).
        float gap = std::numeric_limits<float>::max();
        for (const RestingPlace& other : occupied)
            gap = std::min(gap, qe::maths::hypot(other.at.x - rest.x, other.at.y - rest.y) - other.radius - radius);
        if (gap > bestGap) {
            bestGap = gap;
            x = cx;
            y = cy;
            m_fHoverHeight = hover;
            m_landing = rest;
        }
    }

    if (m_bBoss) m_fInvincibleTime = tuning.Boss_Invincibility_Time.m_fValue;
    if (m_pSprite) {
        m_pSprite->setPosition(x, y);
        m_pSprite->setTag(kSpriteTag);
        if (m_bBoss) m_pSprite->setScale(tuning.Boss_Scale.m_fValue);
        m_pSpriteOwner->addChild(m_pSprite, kSpriteZ);

        // From the unscaled size: a boss's box is a normal enemy's.
        if (createSpriteBox(toMetres(qe::Point(x, y)), FixtureKind::Enemy)) {
            m_pBody->SetLinearDamping(kLinearDamping);
            m_pBody->ApplyLinearImpulse(b2Vec2(0.0f, kDropImpulse), m_pBody->GetWorldCenter(), true);
        }
    }

    if (m_pTagDisplayCache) m_pTagPopup = m_pTagDisplayCache->getInst();
    m_bInPlay = true;
}

qe::Sprite* Enemy::spriteOfType() {
    qe::SpriteFrame* frame = qe::SpriteFrameCache::inst()->spriteFrameByName(m_pTypeData->m_pFirstFrameName);
    if (!frame) return nullptr;
    if (!m_pKeptSprite) {
        m_pKeptSprite = qe::Sprite::createWithSpriteFrame(frame);
        return m_pKeptSprite.get();
    }
    // The sprite of an earlier life, out of the tree and its actions
    // stopped: everything an enemy or its tagging changes goes back to what
    // a new sprite has.
    qe::Sprite* sprite = m_pKeptSprite.get();
    sprite->setDisplayFrame(frame);
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setScale(1.0f);
    sprite->setRotation(0.0f);
    sprite->setColor(qe::Color3B());
    sprite->setOpacity(255);
    sprite->setVisible(true);
    sprite->setFlipX(false);
    sprite->setFlipY(false);
    return sprite;
}

void Enemy::leave() {
    if (!m_bInPlay) return;
    m_bInPlay = false;
    if (m_pProjectile) {
        m_pProjectile->retire();
        delete m_pKeptProjectile;  // none while a bullet is in play; never two
        m_pKeptProjectile = m_pProjectile;
    }
    m_pProjectile = nullptr;
    if (m_pTagPopup && m_pTagDisplayCache) {
        m_pTagPopup->setEnabled(false);
        m_pTagDisplayCache->returnInst(m_pTagPopup);
    }
    m_pTagPopup = nullptr;
    m_pAnimAction.reset();
    leaveWorld();
}

Enemy::~Enemy() {
    leave();
    delete m_pKeptProjectile;
}

void Enemy::destroy() {
    if (!m_bInPlay) return;
    leave();
    if (m_pPool) m_pPool->give(this);
}

void Enemy::tick(float dt) {
    // A fresh boss ignores the ball for at most half a second after its
    // first frame, however long its invincibility was set.
    if (m_fInvincibleTime != 0.0f) m_fInvincibleTime = std::clamp(m_fInvincibleTime - dt, 0.0f, kMaxInvincibleTime);

    PhysicsEntity::tick(dt);

    if (m_bTagged) {
        if (m_pTagPopup && !m_pTagPopup->tick(dt) && m_pTagDisplayCache) {
            m_pTagPopup->setEnabled(false);
            m_pTagDisplayCache->returnInst(m_pTagPopup);
            m_pTagPopup = nullptr;
        }
        return;
    }

    if (m_bEntering && m_pSprite && m_pSprite->position().y < m_fHoverHeight) {
        if (m_pBody) m_pBody->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        m_bEntering = false;
    }

    if (m_pTarget) {
        m_fShootTimer += dt;
        if (m_fShootTimer > kShotDecisionTime) {
            const long r = drawPick(100);
            if (static_cast<float>(r) < m_fShootChance * 100.0f) fire();
            m_fShootTimer = 0.0f;
        }
    }

    updateAim(dt);
    moveEnemy(dt);
}

void Enemy::moveEnemy(float dt) {
    switch (m_iMoveMode) {
        case kMoveBasic: moveBasic(dt); break;
        case kMoveDistract: moveWithDives(dt, true); break;
        case kMoveDive: moveWithDives(dt, false); break;
        default: break;
    }
}

void Enemy::moveBasic(float dt) {
    m_fMoveTimer += dt;
    if (!m_pBody) return;
    b2Vec2 velocity = m_pBody->GetLinearVelocity();
    if (!(m_fMoveTimer > m_fRestPeriod && std::fabs(velocity.y) < 1.0f)) return;

    const long r = drawPick(100);
    if (static_cast<float>(r) < m_fMoveChance * 0.5f * 100.0f) {
        // Left of the centre line an enemy only starts moving right, on or
        // right of it only left.
        const float mid = m_sWinSize.width * 0.5f / kPTM_Ratio;
        const float x = m_pBody->GetPosition().x;
        if (x < mid && velocity.x < 1.0f) {
            velocity.x = static_cast<float>(m_fLowSpeed + drawUniform() * (m_fHighSpeed - m_fLowSpeed) + 1.0);
            m_pBody->SetLinearVelocity(velocity);
        } else if (x >= mid && velocity.x < 1.0f) {
            velocity.x = static_cast<float>(-(m_fLowSpeed + drawUniform() * (m_fHighSpeed - m_fLowSpeed) + 1.0));
            m_pBody->SetLinearVelocity(velocity);
        }
    }
    m_fMoveTimer = 0.0f;
}

void Enemy::moveWithDives(float dt, bool restAfterDive) {
    if (m_pDiveManager->m_eState != DiveManager::kDiveIdle) {
        m_pDiveManager->Process(dt);
        return;
    }
    m_fDiveTimer += dt;
    const double u = drawUniform();
    if (u < m_fDiveChance && m_fDiveTimer > m_fRestPeriod) {
        m_pDiveManager->SetState(DiveManager::kDiveShake);
        if (restAfterDive)
            m_fDiveTimer = 0.0f;  // a distracting enemy rests its full period before the next dive
        else
            m_fMoveTimer = 0.0f;  // a diving one may dive again on any frame after this one returns
        return;
    }
    moveBasic(dt);
}

bool Enemy::updateAim(float dt) {
    m_fAimTimer -= dt;
    if (m_fAimTimer >= 0.0f) return false;
    if (const b2Body* target = GetTargetBody()) m_vAimPoint = target->GetWorldCenter();
    m_fAimTimer = m_fAimSpeed;
    return true;
}

void Enemy::fire() {
    const b2Body* target = GetTargetBody();
    if (!target || !m_pSprite) return;
    if (!m_pProjectile && m_pKeptProjectile) {
        // The bullet of an earlier life, made anew where a new one would be.
        m_pProjectile = m_pKeptProjectile;
        m_pKeptProjectile = nullptr;
        m_pProjectile->reenter(m_pWorld, m_pParent);
    }
    if (!m_pProjectile) m_pProjectile = new Projectile(m_pWorld, m_pParent, kBulletFrame);
    const GameGlobal& tuning = GameGlobal::inst();
    m_pProjectile->m_vTarget = target->GetWorldCenter();
    m_pProjectile->m_fDamage = tuning.EnemyFirePower.m_fValue;
    m_pProjectile->m_fSpeed = tuning.EnemyFireSpeed.m_fValue;
    m_pProjectile->launch(m_pSprite->position());
}

void Enemy::ready() {
    if (!m_pProjectile && !m_pKeptProjectile) m_pKeptProjectile = new Projectile(nullptr, nullptr, kBulletFrame);
    // Its first life gives it the type's frame, as every later one does.
    if (!m_pKeptSprite) m_pKeptSprite = qe::Sprite::createBlank();
    keepTagAction();
}

void Enemy::keepTagAction() {
    if (m_pKeptTagAction) return;
    // Made around an animation with no frames; the first tag gives it its type's.
    static const qe::RefPtr<qe::Animation> blank(qe::Animation::create({}, kTaggedFrameDelay, kTaggedAnimationName));
    m_pKeptTagAnimate = qe::Animate::create(blank.get());
    m_pKeptTagAction = qe::Repeat::create(m_pKeptTagAnimate.get(), 1);
}

bool Enemy::hit() {
    // A tagged enemy meets nothing; a late hit must not tag (and score) it
    // a second time.
    if (m_bTagged) return false;
    m_fHitpoints -= kHitDamage;
    if (m_fHitpoints > 0.0f) return false;
    tag();
    return true;
}

void Enemy::tag() {
    if (m_pBody) {
        m_pBody->SetEnabled(false);
        m_pBody->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    }
    if (m_pSprite) {
        if (m_pTypeData && m_pTypeData->m_pTaggedAnimation) {
            keepTagAction();
            // Started again it plays from its first frame, as a new one would.
            if (m_pKeptTagAction->target()) m_pSprite->stopAction(m_pKeptTagAction.get());
            // A slot taken by another type plays that type's frames.
            if (m_pKeptTagAnimate->animation() != m_pTypeData->m_pTaggedAnimation.get())
                m_pKeptTagAnimate->setAnimation(m_pTypeData->m_pTaggedAnimation.get());
            m_pAnimAction = m_pKeptTagAction;
            m_pSprite->runAction(m_pAnimAction.get());
        }
        m_pSprite->setColor(kTaggedColour);
    }
    m_bTagged = true;
    if (m_pTagPopup && m_pTagDisplayCache)
        m_pTagDisplayCache->show(m_pTagPopup, m_pSprite ? m_pSprite->position() : qe::Point());
}

b2Body* Enemy::GetTargetBody() const { return m_pTarget ? m_pTarget->m_pBody : nullptr; }

void Enemy::SetColour(const qe::Color3B& colour) {
    if (m_pSprite) m_pSprite->setColor(colour);
}

}  // namespace qov
