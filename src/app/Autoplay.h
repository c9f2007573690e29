#pragma once
// A bot that plays the game as a player would: it only touches the screen.
// Every frame it looks at the running scene (reading positions and flags,
// never changing them) and answers with touches through the same path the
// window's fingers take. In a game it drags the Blaster under the falling
// ball, double-taps to launch the docked ball toward the enemies and picks
// up power-ups when the ball is safe; in the front end it finds the menu
// items on stage and taps their centres. With a seed and a fixed time step a
// run repeats itself exactly. Used by --autoplay, the soak and the
// benchmarks.

#include <box2d/box2d.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/AutoplayPath.h"
#include "engine/Geometry.h"
#include "engine/Touch.h"

namespace qe {
class MenuItem;
class Node;
}  // namespace qe
namespace qov {
struct GameView;
class GameOverScene;
}  // namespace qov

namespace app {

using qov::GameOverScene;
using qov::GameView;

struct AutoplayOptions {
    long seed = 0;                 // game k of the run is seeded with seed + k
    int games = -1;                // finished games before done() (-1: no end)
    float fixedDt = 1.0f / 60.0f;  // the step when there is no jitter
    bool jitterDt = false;         // random steps of 0.005 .. 0.05 s, now and then a 0.25 s stall
    bool soakActions = false;      // pause, background, memory warnings, quitting, detours in the menus
    bool quitToMenu = false;       // on the game-over screen go to the main menu instead of playing again
    int flushEvery = 0;            // frames between flushes of the stored settings (0: only the game's own)
    // For long games: for the first calmMinutes of play, short flights that
    // end after one catch, rests with the ball docked, no swipes. Shorter
    // chains grow the enemies more slowly (an upgrade grows them by the best
    // chain since the last), so the game stays playable for far longer; then
    // the bot plays as usual until the game ends.
    float calmMinutes = 0.0f;
    // A short game: launch, then leave the ball to fall and the shots to
    // land, so the game ends in about half a minute of play (for
    // checks that need a finished game, as the browser test's high score).
    bool giveUp = false;
    // Bug Blasters on purpose: when a falling power-up is about to hang just
    // over the hull (within reach of the Blaster, not yet touching it), stand
    // under it and let the ball fall past so that it is lost at that moment.
    // With giveUp, the bot plays so until its first Bug Blaster and gives up
    // after it (a short game with one in it).
    bool bugBlaster = false;
};

// One game as the bot saw it end.
struct AutoplayResult {
    long seed = 0;
    long long frames = 0;   // frames the game ran (started, not paused)
    float playTime = 0.0f;  // the game's own play time, seconds
    unsigned long long score = 0;
    unsigned int tags = 0;
    unsigned int bestChain = 0;
    bool quit = false;  // left through the pause menu: the score went nowhere
};

class Autoplay {
public:
    // Delivers a touch as the window would: phase, finger id (1 and up) and
    // the point in window points, origin bottom left.
    using TouchInjector = std::function<void(qe::TouchPhase phase, int id, qe::Point windowPoint)>;

    // `out` receives one line per finished game (and the summary).
    Autoplay(const AutoplayOptions& options, TouchInjector inject, std::FILE* out = stdout);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // The time step of the next frame: the fixed one, or a jittery one
    // drawn from the seed. A game waiting for its music always gets the
    // fixed step, so its first frame does not depend on how long the wait
    // took.
    float nextDt();
    // Looks at the stage and acts; call before every frame.
    void beforeFrame(float dt);
    // The asked-for number of games has been played.
    bool done() const;
    // "autoplay: done ..." with the totals (play time of every game, the one
    // still running included) and the peak memory.
    void printSummary();

    const std::vector<AutoplayResult>& results() const { return m_vResults; }

    // What the bot did, for tests and the summary.
    struct Stats {
        int launches = 0;
        int ballsLost = 0;
        int catches = 0;  // falling ball turned back up over the Blaster
        int pickups = 0;  // power-ups collected
        int bugBlasters = 0;
        int bugBlasterTries = 0;  // balls let go past the ship for one
        int swipes = 0;           // swipes that bent the ball's way up
        int unsticks = 0;         // flat balls bent down
        int hitsTaken = 0;        // hit points lost
        int heals = 0;            // hit points won back
        int pauses = 0;
        int backgrounds = 0;
        int quits = 0;
        int menuTaps = 0;
        int flushes = 0;
    };
    const Stats& stats() const { return m_stats; }

    // The stats key the flush-heavy mode counts in (a value that changes on
    // every flush, so a reader can tell the old file from the new one).
    static constexpr const char* kFlushCountKey = "AutoplayFlushes";

private:
    // How fast the Blaster follows the finger, roughly (points per second),
    // for deciding what can be reached in time.
    static constexpr float kBlasterSpeed = 300.0f;
    // The ship's moves: unhurried ones stay below the speed at which the
    // game starts steering the ball (2 m/s); a dash covers about this much
    // per second once the drag has taken up the slack.
    static constexpr float kCalmSpeed = 55.0f;
    static constexpr float kDashSpeed = 450.0f;

    // A small, fast generator of our own: the game's lrand48 sequence is
    // left alone, so the bot does not change the game it plays.
    class Random {
    public:
        explicit Random(std::uint64_t seed = 0) : m_uState(seed) {}
        std::uint64_t next();
        double uniform();  // [0, 1)
        float range(float low, float high) { return low + static_cast<float>(uniform()) * (high - low); }
        bool chance(double p) { return uniform() < p; }

    private:
        std::uint64_t m_uState;
    };

    // A step of a scripted action: runs when its wait (frames) is over.
    struct Step {
        int waitFrames = 0;
        std::function<void()> run;
    };

    // Something that will pass the Blaster's height: a bullet, or a ship
    // diving or hovering there. Between `start` and `end` (seconds from
    // now) it is at x + vx t.
    struct Threat {
        float x;
        float vx;
        float start;
        float end;
        float halfWidth;
    };

    // --- Stage
    void observe();
    void beginGame(const GameView& game);
    void endGame();
    void printResult(const AutoplayResult& result);

    // --- Front end
    void walkFrontEnd(float dt);
    bool tapItem(qe::MenuItem* item);
    void tapAt(qe::Point at);
    void runTap();
    void backgroundCycle(int frames);

    // --- In a game
    bool calm(const GameView& game) const;
    void playGame(const GameView& game, float dt);
    void playDocked(const GameView& game, float dt);
    void playFree(const GameView& game, float dt);
    void launch(const GameView& game, float dt);
    float chooseLaunchDirection(const GameView& game);
    bool choosePowerUp(const GameView& game, float ballTime, float ballX, float& targetX);
    bool playForBugBlaster(const GameView& game, float dt);
    void collectThreats(const GameView& game);
    void addThreat(b2Vec2 position, b2Vec2 velocity, qe::Size half, float hitY, float safeFor);
    float danger(const Threat& threat, float shipX, float x) const;
    int enemiesAlong(const GameView& game, b2Vec2 from, float slope) const;
    void chooseSwipe(const GameView& game, b2Vec2 ball, b2Vec2 velocity, float shipX, float hullHalf);
    float safestX(float shipX, float idealX, float low, float high, float step, float wander) const;
    void scheduleSoakActions(const GameView& game);
    void runSoakActions(const GameView& game);
    void pauseAndResume(int frames);
    void quitThroughPauseMenu();
    void dragTo(const GameView& game, float x);
    void liftFinger();
    void runScript();

    AutoplayOptions m_options;
    TouchInjector m_inject;
    std::FILE* m_pOut;
    double m_dWallStart = 0.0;

    Random m_frontRandom;  // decisions in the front end
    Random m_frontJitter;  // time steps outside a game
    Random m_gameRandom;   // decisions in a game, seeded per game
    Random m_gameJitter;   // time steps in a game, seeded per game

    // The game on stage, as last seen (only dereferenced while on stage).
    bool m_bInGame = false;
    int m_iGamesStarted = 0;
    int m_iGamesFinished = 0;
    AutoplayResult m_current;
    std::vector<AutoplayResult> m_vResults;
    long long m_llFrames = 0;
    double m_dPlayTime = 0.0;

    // Touches: finger 1 drags in a game, finger 2 taps.
    bool m_bFingerDown = false;
    qe::Point m_fingerAt;
    float m_fGrabOffset = 0.0f;  // finger x less the ship's x when the drag began
    bool m_bTapDown = false;
    qe::Point m_tapAt;

    // The front end.
    float m_fCooldown = 0.0f;              // seconds before the next action
    const void* m_pLastRunning = nullptr;  // the running scene of the last frame
    const void* m_pScreen = nullptr;       // the layer the decisions below are for
    int m_iScreenChoice = 0;
    int m_iScreenTaps = 0;

    // The ship and the ball.
    float m_fCommandX = 0.0f;      // where the ship is being taken (points)
    float m_fShipSpeed = 0.0f;     // points per second, this frame
    float m_fSwipeSpeed = 0.0f;    // points per second
    float m_fSwipeTime = 0.0f;     // seconds of swipe left
    bool m_bSwipeDecided = false;  // for this way up of the ball
    float m_fFlatTime = 0.0f;      // seconds the ball has moved flat
    float m_fUnstickTime = 0.0f;   // seconds of moving away from a flat ball left
    float m_fUnstickDirection = 1.0f;
    float m_fLastHitPoints = -1.0f;

    // The launch: 0 idle, 1 first tap made, 2 second tap made (waiting to
    // see the ball go).
    int m_iLaunchStage = 0;
    float m_fLaunchWait = 0.0f;
    float m_fDockedTime = 0.0f;
    bool m_bWasDocked = true;
    bool m_bWasFalling = false;
    int m_iPowerUpsPicked = 0;
    int m_iFlightCatches = 0;  // catches since the ball last left the ship
    // The Bug Blaster play: a ball being let go past the ship under a
    // power-up, and whether a Bug Blaster ran at the last look.
    bool m_bLettingGo = false;
    bool m_bWasBugBlaster = false;
    int m_iGameBugBlasters = 0;

    // Soak actions of this game, by play time (negative: none).
    float m_fNextPause = -1.0f;
    float m_fNextBackground = -1.0f;
    float m_fQuitAt = -1.0f;
    float m_fMemoryWarningAt = -1.0f;
    std::deque<Step> m_script;

    std::vector<Threat> m_vThreats;
    Stats m_stats;
};

}  // namespace app
