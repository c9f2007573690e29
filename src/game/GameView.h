#pragma once
// What a reader outside the game (the bot, the desktop controls, tests,
// benchmarks) may see of it: the scene fills this once at the end of every
// frame and again after each event that changes it between frames (a touch,
// pause, the first layer ready). The objects are the live ones, for looking
// at; nothing here is for changing the game.

#include <cstdint>
#include <vector>

#include "enemies/EnemySet.h"
#include "engine/Geometry.h"
#include "entities/PowerUpKinds.h"

class b2World;
namespace qe {
class Menu;
}

namespace qov {

class Ball;
class Blaster;
class Enemy;
class PowerUp;

struct GameView {
    static constexpr int kPowerUpCount = kPowerUpKindCount;

    const Blaster* blaster = nullptr;
    const Ball* ball = nullptr;
    const b2World* world = nullptr;
    const EnemySet* enemies = nullptr;                // every enemy alive, in the order made
    const EnemySet* tagged = nullptr;                 // waiting for the smash
    const std::vector<PowerUp*>* powerUps = nullptr;  // index = type
    bool powerUpIconShown[kPowerUpCount] = {};        // collected since the ball was last lost
    qe::Menu* pauseButtonMenu = nullptr;              // the menus, for finding their buttons
    qe::Menu* pauseMenu = nullptr;
    qe::Size winSize;  // points

    float playTime = 0.0f;       // s
    float lastTouchTime = 0.0f;  // s of play time, kept across games
    unsigned long long score = 0;
    int chain = 0;
    std::uint32_t tagTotal = 0;
    std::uint32_t bestChain = 0;
    float bugBlasterTime = 0.0f;  // s left
    float sinceHit = 0.0f;        // s since an enemy was last struck
    float respawnTimer = 0.0f;    // s since the field was last topped up
    bool intro = false;           // the opening hints show (until the first launch)

    bool started = false;  // the first music layer is ready and frames run
    bool inPause = false;
    bool gameOver = false;  // the final fade has begun
    bool leaving = false;   // the scene has asked to be replaced
};

}  // namespace qov
