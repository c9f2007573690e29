#pragma once
// The game's power-ups: the five pick-ups (one per type, made when the game
// starts and switched on and off), the tag counts that release them in
// order, the icons of those collected since the ball was last lost, which
// types the game has collected at all, and the Bug Blaster countdown.

#include <set>
#include <vector>

#include "engine/Geometry.h"
#include "entities/PowerUpKinds.h"

class b2World;
struct b2Vec2;
namespace qe {
class Node;
class Sprite;
}  // namespace qe

namespace qov {

class PowerUp;

class PowerUpBoard {
public:
    static constexpr int kPowerUpCount = kPowerUpKindCount;
    // Squared distance (m^2) from the Blaster's centre within which a
    // falling power-up starts the Bug Blaster when the ball is lost.
    static constexpr float kReach2 = 0.3125f;

    PowerUpBoard() = default;
    ~PowerUpBoard() { free(); }
    PowerUpBoard(const PowerUpBoard&) = delete;
    PowerUpBoard& operator=(const PowerUpBoard&) = delete;

    // The icons, hidden, on the sheet.
    void buildIcons(qe::Node* sheet);
    // The five power-ups, inactive, in the world; the release counts from
    // the tuning values.
    void buildPowerUps(b2World* world, qe::Node* sheet);
    // Destroys the power-ups; their world must still be there.
    void free();

    // A tag brought the power-up count to `tags`: the next power-up falls
    // from `at` (m) when the count is one of the release counts, no Bug
    // Blaster runs and it is not already falling.
    void releaseIfDue(int tags, const b2Vec2& at);
    // The Blaster picked up a power-up of `type` (0 .. 4): the type counts
    // as collected and its icon shows.
    void pickedUp(int type);
    // The ball is lost: every power-up switched off, the icons hidden, and
    // the next one released is the first again. Collected types stay.
    void clear();
    // An active power-up lies within reach of `centre` (m).
    bool anyNear(const b2Vec2& centre) const;
    bool allCollected() const;

    // The Bug Blaster mode: `time` s of firing.
    void startBugBlaster(float time) { m_fBugBlasterTime = time; }
    void endBugBlaster() { m_fBugBlasterTime = 0.0f; }
    // Counts the mode down; false when it is not running.
    bool tickBugBlaster(float dt, float fireTime);
    float bugBlasterTime() const { return m_fBugBlasterTime; }  // s, 0 when not running

    const std::vector<PowerUp*>& powerUps() const { return m_vPowerUps; }
    int nextPowerUp() const { return m_iNextPowerUp; }
    const std::set<int>& releaseTags() const { return m_sPowerUpTags; }
    bool collected(int type) const { return type >= 0 && type < kPowerUpCount && m_bGotPowerUp[type]; }
    qe::Sprite* icon(int type) const { return type >= 0 && type < kPowerUpCount ? m_pPowerUpIcons[type] : nullptr; }

private:
    std::vector<PowerUp*> m_vPowerUps;  // index = type, owned
    std::set<int> m_sPowerUpTags;
    int m_iNextPowerUp = 0;
    qe::Sprite* m_pPowerUpIcons[kPowerUpCount] = {};  // children of the sheet
    bool m_bGotPowerUp[kPowerUpCount] = {};
    float m_fBugBlasterTime = 0.0f;  // s
};

}  // namespace qov
