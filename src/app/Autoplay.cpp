#include "app/Autoplay.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "config/GameGlobal.h"
#include "enemies/Enemy.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/OnStage.h"
#include "engine/StoredSettings.h"
#include "engine/Transition.h"
#include "entities/Ball.h"
#include "entities/Blaster.h"
#include "entities/PowerUp.h"
#include "entities/Projectile.h"
#include "frontend/CreditsScene.h"
#include "frontend/LanguageScene.h"
#include "frontend/MainMenuScene.h"
#include "frontend/OptionsScene.h"
#include "frontend/Slider.h"
#include "frontend/SliderThumb.h"
#include "frontend/TutorialScene.h"
#include "game/GameApp.h"
#include "game/GameScene.h"
#include "platform/ProcessMemory.h"
#include "results/GameOverScene.h"
#include "results/HighscoresScene.h"

using namespace qov;

namespace app {

namespace {

constexpr int kDragFinger = 1;
constexpr int kTapFinger = 2;
// Where the dragging finger rests: well below the play field and away from
// the pause button in the top left corner (the Blaster takes only x).
constexpr float kFingerY = 40.0f;
// Radius of the Blaster's hit circle (points), and the room kept from it.
constexpr float kHitRadius = 8.0f;
constexpr float kDodgeMargin = 14.0f;
// A ship hovering at the Blaster's height is treated as arriving this soon.
constexpr float kHoverThreatTime = 0.4f;
// Threats further off than this (seconds) are not looked at yet.
constexpr float kThreatHorizon = 1.5f;
constexpr float kDragLag = 0.06f;
// Swipes that bend the ball's course (points per second, seconds).
constexpr float kMinSwipeSpeed = 90.0f;
constexpr float kMaxSwipeSpeed = 240.0f;
constexpr int kSwipeSteps = 8;
constexpr float kSwipeDuration = 0.35f;
// A calm game rests with the ball docked this long between flights (s).
constexpr float kCalmRest = 4.0f;
// Play time between the two taps of a double tap must stay under 0.6 s;
// give up on a launch that has not happened after this long.
constexpr float kLaunchRetry = 0.7f;
// Seconds after a game's start before soak actions may begin.
constexpr float kSoakQuietStart = 5.0f;

double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::uint64_t streamSeed(long seed, std::uint64_t stream) {
    return static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ull + stream * 0xD1B54A32D192ED03ull + 1;
}

using qe::onStage;

GameScene* runningGame() { return onStage<GameScene>(); }

bool onVisibleBranch(const qe::Node* node) {
    for (; node; node = node->parent())
        if (!node->isVisible()) return false;
    return true;
}

qe::Point centreInWindow(const qe::Node* node) {
    const qe::Size size = node->contentSize();
    return node->convertToWorldSpace(qe::Point(size.width * 0.5f, size.height * 0.5f));
}

bool inWindow(qe::Point p) {
    const qe::Size win = qe::Director::inst()->winSize();
    return p.x > 0.0f && p.y > 0.0f && p.x < win.width && p.y < win.height;
}

qe::MenuItem* menuItem(qe::Menu* menu, size_t index) {
    if (!menu) return nullptr;
    const std::vector<qe::MenuItem*> items = menu->items();
    return index < items.size() ? items[index] : nullptr;
}

b2Vec2 toPoints(const b2Vec2& metres) { return kPTM_Ratio * metres; }

}  // namespace

// --- Random numbers (splitmix64)

std::uint64_t Autoplay::Random::next() {
    std::uint64_t z = (m_uState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Autoplay::Random::uniform() { return static_cast<double>(next() >> 11) * 0x1p-53; }

// --- Set-up and results

Autoplay::Autoplay(const AutoplayOptions& options, TouchInjector inject, std::FILE* out)
    : m_options(options),
      m_inject(std::move(inject)),
      m_pOut(out),
      m_dWallStart(wallSeconds()),
      m_frontRandom(streamSeed(options.seed, 11)),
      m_frontJitter(streamSeed(options.seed, 12)) {
    m_vThreats.reserve(64);
    // Game k of the run is seeded with seed + k; the first is this one.
    GameScene::setSeedOverride(m_options.seed);
}

Autoplay::~Autoplay() = default;

bool Autoplay::done() const { return m_options.games > 0 && m_iGamesFinished >= m_options.games; }

void Autoplay::printResult(const AutoplayResult& r) {
    if (!m_pOut) return;
    std::fprintf(m_pOut, "autoplay: seed=%ld frames=%lld playtime=%.2f score=%llu tags=%u best_chain=%u%s\n", r.seed,
                 r.frames, static_cast<double>(r.playTime), r.score, r.tags, r.bestChain, r.quit ? " quit" : "");
    std::fflush(m_pOut);
}

void Autoplay::printSummary() {
    if (!m_pOut) return;
    std::fprintf(
        m_pOut,
        "autoplay: done games=%d quits=%d launches=%d lost=%d catches=%d swipes=%d unsticks=%d hits=%d heals=%d "
        "pickups=%d bug_blasters=%d bug_blaster_tries=%d pauses=%d "
        "backgrounds=%d flushes=%d frames=%lld playtime=%.1f wall=%.2f maxrss_kb=%ld\n",
        m_iGamesFinished, m_stats.quits, m_stats.launches, m_stats.ballsLost, m_stats.catches, m_stats.swipes,
        m_stats.unsticks, m_stats.hitsTaken, m_stats.heals, m_stats.pickups, m_stats.bugBlasters,
        m_stats.bugBlasterTries, m_stats.pauses, m_stats.backgrounds, m_stats.flushes, m_llFrames,
        m_dPlayTime + (m_bInGame ? m_current.playTime : 0.0), wallSeconds() - m_dWallStart,
        qe::peakResidentKilobytes());
    std::fflush(m_pOut);
}

// --- The stage

float Autoplay::nextDt() {
    observe();
    if (!m_options.jitterDt) return m_options.fixedDt;
    GameScene* game = runningGame();
    // A game waiting for its music: the wait's length is the host's, so its
    // first step must not depend on how many frames it took.
    if (game && !game->view().started) return m_options.fixedDt;
    Random& random = game ? m_gameJitter : m_frontJitter;
    if (random.chance(0.005)) return 0.25f;
    return random.range(0.005f, 0.05f);
}

void Autoplay::observe() {
    GameScene* game = runningGame();
    if (game && !m_bInGame) beginGame(game->view());
    if (!game && m_bInGame) endGame();
    if (game) {
        m_current.playTime = game->view().playTime;
        m_current.score = game->view().score;
        m_current.tags = game->view().tagTotal;
        m_current.bestChain = game->view().bestChain;
    }
}

void Autoplay::beginGame(const GameView& game) {
    m_bInGame = true;
    m_current = AutoplayResult();
    m_current.seed = m_options.seed + m_iGamesStarted;
    m_gameRandom = Random(streamSeed(m_current.seed, 1));
    m_gameJitter = Random(streamSeed(m_current.seed, 2));
    ++m_iGamesStarted;
    GameScene::setSeedOverride(m_options.seed + m_iGamesStarted);

    m_iLaunchStage = 0;
    m_fLaunchWait = 0.0f;
    m_fDockedTime = 0.0f;
    m_bWasDocked = true;
    m_bWasFalling = false;
    m_iPowerUpsPicked = 0;
    m_bLettingGo = m_bWasBugBlaster = false;
    m_iGameBugBlasters = 0;
    m_fSwipeTime = m_fUnstickTime = m_fFlatTime = 0.0f;
    m_fLastHitPoints = -1.0f;
    m_bSwipeDecided = false;
    m_script.clear();
    scheduleSoakActions(game);
}

void Autoplay::endGame() {
    m_bInGame = false;
    // The finger that dragged comes off the glass.
    liftFinger();
    m_script.clear();
    m_iLaunchStage = 0;
    AutoplayResult result = m_current;
    if (GameOverScene* over = onStage<GameOverScene>()) {
        result.score = over->m_ullScore;
        result.tags = over->m_uTags;
        result.bestChain = over->m_uChain;
        ++m_iGamesFinished;
    } else {
        result.quit = true;
        ++m_stats.quits;
    }
    m_dPlayTime += result.playTime;
    m_vResults.push_back(result);
    printResult(result);
}

void Autoplay::beforeFrame(float dt) {
    observe();
    ++m_llFrames;
    m_fCooldown -= dt;

    if (m_options.flushEvery > 0 && m_llFrames % m_options.flushEvery == 0) {
        qe::StoredSettings* store = qe::StoredSettings::inst();
        store->setIntegerForKey(kFlushCountKey, ++m_stats.flushes);
        store->flush();
    }

    GameScene* game = runningGame();
    if (game && game->view().started && !game->view().inPause && !game->view().leaving) ++m_current.frames;

    // A tap is a touch that begins on one frame and ends on the next.
    if (m_bTapDown) {
        runTap();
        return;
    }
    if (!m_script.empty()) {
        runScript();
        return;
    }
    if (game)
        playGame(game->view(), dt);
    else
        walkFrontEnd(dt);
}

void Autoplay::runScript() {
    Step& step = m_script.front();
    if (step.waitFrames > 0) {
        --step.waitFrames;
        return;
    }
    std::function<void()> run = std::move(step.run);
    m_script.pop_front();
    if (run) run();
}

// --- Touches

void Autoplay::tapAt(qe::Point at) {
    m_inject(qe::TouchPhase::Began, kTapFinger, at);
    m_bTapDown = true;
    m_tapAt = at;
    ++m_stats.menuTaps;
    m_fCooldown = 0.3f;
}

void Autoplay::runTap() {
    m_inject(qe::TouchPhase::Ended, kTapFinger, m_tapAt);
    m_bTapDown = false;
}

bool Autoplay::tapItem(qe::MenuItem* item) {
    if (!item || !dynamic_cast<qe::Menu*>(item->parent()) || !item->isEnabled() || !onVisibleBranch(item)) return false;
    // Items slide in; tap one once it has arrived.
    if (item->numberOfRunningActions() > 0 || item->parent()->numberOfRunningActions() > 0) return false;
    const qe::Point centre = centreInWindow(item);
    if (!inWindow(centre)) return false;
    tapAt(centre);
    return true;
}

void Autoplay::dragTo(const GameView& game, float x) {
    // The drag holds the ship by the point the finger first touched, so the
    // finger keeps the offset it began with. When that would take it off the
    // glass it is lifted and put down again over the ship.
    const float width = game.winSize.width;
    const float shipX = kPTM_Ratio * game.blaster->m_pBody->GetPosition().x;
    // A new touch this soon after the last one would count as a double tap.
    const bool wouldLaunch = game.blaster->m_pBallJoint && game.playTime - game.lastTouchTime < 0.65f;
    float fingerX = x + m_fGrabOffset;
    if (m_bFingerDown && (fingerX < 1.0f || fingerX > width - 1.0f)) {
        if (!wouldLaunch) liftFinger();
        fingerX = std::clamp(fingerX, 1.0f, width - 1.0f);
    }
    if (!m_bFingerDown) {
        if (wouldLaunch) return;
        const qe::Point at(std::clamp(shipX, 1.0f, width - 1.0f), kFingerY);
        m_inject(qe::TouchPhase::Began, kDragFinger, at);
        m_bFingerDown = true;
        m_fingerAt = at;
        m_fGrabOffset = at.x - shipX;
        fingerX = std::clamp(x + m_fGrabOffset, 1.0f, width - 1.0f);
    }
    if (std::fabs(fingerX - m_fingerAt.x) <= 0.25f) return;
    m_fingerAt = qe::Point(fingerX, kFingerY);
    m_inject(qe::TouchPhase::Moved, kDragFinger, m_fingerAt);
}

void Autoplay::liftFinger() {
    if (!m_bFingerDown) return;
    m_inject(qe::TouchPhase::Ended, kDragFinger, m_fingerAt);
    m_bFingerDown = false;
}

void Autoplay::backgroundCycle(int frames) {
    if (!GameApp::instance()) return;
    m_script.push_back({0, [this] {
                            liftFinger();
                            if (GameApp* application = GameApp::instance()) {
                                application->applicationDidEnterBackground();
                                ++m_stats.backgrounds;
                            }
                        }});
    m_script.push_back({frames, [] {
                            if (GameApp* application = GameApp::instance())
                                application->applicationWillEnterForeground();
                        }});
}

// --- The front end

void Autoplay::walkFrontEnd(float dt) {
    qe::Node* running = qe::Director::inst()->runningScene();
    if (running != m_pLastRunning) {
        m_pLastRunning = running;
        m_pScreen = nullptr;
    }
    if (!running || dynamic_cast<qe::TransitionScene*>(running) || m_fCooldown > 0.0f) return;
    const qe::Size win = qe::Director::inst()->winSize();
    const qe::Point centre(win.width * 0.5f, win.height * 0.5f);

    // A screen seen for the first time: what to do there is decided once.
    auto firstSight = [this](const void* screen) {
        if (m_pScreen == screen) return false;
        m_pScreen = screen;
        m_iScreenTaps = 0;
        return true;
    };
    auto maybeBackground = [this] {
        if (m_options.soakActions && m_frontRandom.chance(0.2)) {
            backgroundCycle(5 + static_cast<int>(m_frontRandom.next() % 40));
            return true;
        }
        return false;
    };

    if (LanguageScene* language = onStage<LanguageScene>()) {
        if (firstSight(language)) m_iScreenChoice = static_cast<int>(m_frontRandom.next() % 7);
        qe::MenuItem* flags[] = {language->m_pEnglishItem, language->m_pFrenchItem,  language->m_pItalianItem,
                                 language->m_pGermanItem,  language->m_pSpanishItem, language->m_pKoreanItem,
                                 language->m_pChineseItem};
        tapItem(flags[m_iScreenChoice]);
        return;
    }
    if (MainMenuScene* menu = onStage<MainMenuScene>()) {
        if (firstSight(menu)) {
            // 0 start; with the soak now and then a detour first.
            m_iScreenChoice = 0;
            if (m_options.soakActions) {
                const double u = m_frontRandom.uniform();
                m_iScreenChoice = u < 0.1 ? 1 : u < 0.2 ? 2 : u < 0.3 ? 3 : 0;
            }
            if (maybeBackground()) return;
        }
        qe::MenuItem* choices[] = {menu->m_pStartItem, menu->m_pOptionsItem, menu->m_pHighscoresItem,
                                   menu->m_pCreditsItem};
        tapItem(choices[m_iScreenChoice]);
        return;
    }
    if (onStage<TutorialScene>()) {
        // Touches come on a moment after the screen; a tap too early is lost
        // and simply made again.
        tapAt(centre);
        m_fCooldown = 0.4f;
        return;
    }
    if (GameOverScene* over = onStage<GameOverScene>()) {
        if (firstSight(over)) {
            m_iScreenChoice = m_options.quitToMenu || (m_options.soakActions && m_frontRandom.chance(0.25)) ? 1 : 0;
            if (maybeBackground()) return;
        }
        tapItem(m_iScreenChoice ? over->m_pQuitButton : over->m_pRetryButton);
        return;
    }
    if (HighscoresScene* scores = onStage<HighscoresScene>()) {
        if (firstSight(scores)) {
            m_fCooldown = 0.5f;
            return;
        }
        tapAt(centre);
        return;
    }
    if (CreditsScene* credits = onStage<CreditsScene>()) {
        firstSight(credits);
        tapAt(centre);
        return;
    }
    if (OptionsScene* options = onStage<OptionsScene>()) {
        firstSight(options);
        // Once the music slider has arrived, move its thumb to somewhere
        // new, then go back.
        Slider* slider = options->m_pMusicSlider;
        SliderThumb* thumb = slider ? slider->thumb() : nullptr;
        if (m_iScreenTaps == 0 && thumb && slider->numberOfRunningActions() == 0 && inWindow(centreInWindow(thumb))) {
            ++m_iScreenTaps;
            const qe::Point from = centreInWindow(thumb);
            const qe::Point to(from.x + m_frontRandom.range(-120.0f, 120.0f), from.y);
            m_inject(qe::TouchPhase::Began, kTapFinger, from);
            m_script.push_back({0, [this, to] { m_inject(qe::TouchPhase::Moved, kTapFinger, to); }});
            m_script.push_back({0, [this, to] { m_inject(qe::TouchPhase::Ended, kTapFinger, to); }});
            return;
        }
        if (m_iScreenTaps > 0 || !thumb) tapItem(options->m_pBackItem);
        return;
    }
    // Splash, loading: nothing to touch.
    (void)dt;
}

// --- In a game

void Autoplay::scheduleSoakActions(const GameView&) {
    m_fNextPause = m_fNextBackground = m_fQuitAt = m_fMemoryWarningAt = -1.0f;
    if (!m_options.soakActions) return;
    Random& r = m_gameRandom;
    m_fNextPause = kSoakQuietStart + r.range(0.0f, 40.0f);
    m_fNextBackground = kSoakQuietStart + r.range(5.0f, 60.0f);
    if (r.chance(0.12)) m_fQuitAt = kSoakQuietStart + r.range(0.0f, 120.0f);
    if (r.chance(0.3)) m_fMemoryWarningAt = kSoakQuietStart + r.range(0.0f, 90.0f);
}

void Autoplay::pauseAndResume(int frames) {
    m_script.push_back({0, [this] { liftFinger(); }});
    m_script.push_back({0, [this] {
                            if (GameScene* game = runningGame();
                                game && tapItem(menuItem(game->view().pauseButtonMenu, 0)))
                                ++m_stats.pauses;
                        }});
    // Resumed by the pause menu's first button; if that tap misses, the
    // paused game gets it from playGame.
    m_script.push_back({frames, [this] {
                            if (GameScene* game = runningGame(); game && game->view().inPause)
                                tapItem(menuItem(game->view().pauseMenu, 0));
                        }});
}

void Autoplay::quitThroughPauseMenu() {
    m_script.push_back({0, [this] { liftFinger(); }});
    m_script.push_back({0, [this] {
                            if (GameScene* game = runningGame()) tapItem(menuItem(game->view().pauseButtonMenu, 0));
                        }});
    m_script.push_back({10, [this] {
                            if (GameScene* game = runningGame(); game && game->view().inPause)
                                tapItem(menuItem(game->view().pauseMenu, 1));
                        }});
}

void Autoplay::runSoakActions(const GameView& game) {
    const float now = game.playTime;
    Random& r = m_gameRandom;
    if (m_fQuitAt >= 0.0f && now >= m_fQuitAt) {
        m_fQuitAt = -1.0f;
        quitThroughPauseMenu();
        return;
    }
    if (m_fNextPause >= 0.0f && now >= m_fNextPause) {
        m_fNextPause = now + r.range(20.0f, 70.0f);
        pauseAndResume(2 + static_cast<int>(r.next() % 60));
        return;
    }
    if (m_fNextBackground >= 0.0f && now >= m_fNextBackground) {
        m_fNextBackground = now + r.range(30.0f, 90.0f);
        backgroundCycle(2 + static_cast<int>(r.next() % 60));
        return;
    }
    if (m_fMemoryWarningAt >= 0.0f && now >= m_fMemoryWarningAt) {
        m_fMemoryWarningAt = -1.0f;
        if (GameApp* application = GameApp::instance()) application->applicationDidReceiveMemoryWarning();
    }
}

bool Autoplay::calm(const GameView& game) const {
    return m_options.calmMinutes > 0.0f && game.playTime < m_options.calmMinutes * 60.0f;
}

void Autoplay::playGame(const GameView& game, float dt) {
    if (game.leaving || !game.started) return;  // nothing moves before the music
    if (game.gameOver) {
        liftFinger();
        return;
    }
    if (game.inPause) {
        // Paused by us, by the background or by anyone: resume from the menu.
        if (m_fCooldown <= 0.0f) tapItem(menuItem(game.pauseMenu, 0));
        return;
    }
    if (m_options.soakActions && game.playTime > kSoakQuietStart) {
        runSoakActions(game);
        if (!m_script.empty()) return;
    }
    const Blaster* blaster = game.blaster;
    const Ball* ball = game.ball;
    if (!blaster || !blaster->m_pBody || !ball || !ball->m_pBody) return;

    // Power-ups collected: their icons come on.
    int picked = 0;
    for (int type = 0; type < GameView::kPowerUpCount; ++type)
        if (game.powerUpIconShown[type]) picked |= 1 << type;
    m_stats.pickups += __builtin_popcount(static_cast<unsigned>(picked & ~m_iPowerUpsPicked));
    m_iPowerUpsPicked = picked;

    const bool docked = blaster->m_pBallJoint != nullptr;
    // Hits taken and hit points won back, for the summary.
    if (m_fLastHitPoints >= 0.0f && blaster->m_fHitPoints < m_fLastHitPoints) ++m_stats.hitsTaken;
    if (m_fLastHitPoints >= 0.0f && blaster->m_fHitPoints > m_fLastHitPoints) ++m_stats.heals;
    m_fLastHitPoints = blaster->m_fHitPoints;
    const bool bugBlaster = game.bugBlasterTime > 0.0f;
    if (bugBlaster && !m_bWasBugBlaster) {
        ++m_stats.bugBlasters;
        ++m_iGameBugBlasters;
    }
    m_bWasBugBlaster = bugBlaster;
    if (docked && !m_bWasDocked) {
        ++m_stats.ballsLost;
        if (m_bLettingGo) ++m_stats.bugBlasterTries;
        m_bLettingGo = false;
    }
    if (!docked && m_bWasDocked) ++m_stats.launches;
    if (!docked) m_iLaunchStage = 0;
    m_bWasDocked = docked;
    // Giving up, for a Bug Blaster game once it has had one.
    if (m_options.giveUp && (!m_options.bugBlaster || m_iGameBugBlasters > 0)) {
        // Launch whenever the ball is back on the ship; otherwise hands off.
        if (docked)
            launch(game, dt);
        else
            liftFinger();
        return;
    }
    if (docked)
        playDocked(game, dt);
    else
        playFree(game, dt);
}

void Autoplay::playDocked(const GameView& game, float dt) {
    m_fDockedTime += dt;
    m_bWasFalling = false;
    m_iFlightCatches = 0;
    const Blaster* blaster = game.blaster;
    const float shipX = kPTM_Ratio * blaster->m_pBody->GetPosition().x;
    const b2AABB hull = blaster->m_pFixture->GetAABB(0);
    const float hullHalf = kPTM_Ratio * 0.5f * (hull.upperBound.x - hull.lowerBound.x);
    const float width = game.winSize.width;
    collectThreats(game);
    m_fShipSpeed = kPTM_Ratio * blaster->m_pBody->GetLinearVelocity().x;
    bool threatened = false;
    for (const Threat& threat : m_vThreats)
        if (threat.start < 0.6f && danger(threat, shipX, shipX) > 0.0f) threatened = true;

    // The ball rides on the Blaster: a good moment to fetch a power-up,
    // unless one has kept us waiting too long already. A calm game rests a
    // while before the next launch. Either way, out of harm's way first: the
    // launch waits while something is about to hit.
    float target = 0.0f;
    const bool fetch = m_iLaunchStage == 0 && m_fDockedTime < 6.0f && choosePowerUp(game, 1e9f, -1.0f, target);
    const bool rest = calm(game) && m_fDockedTime < kCalmRest;
    if (fetch || (m_iLaunchStage == 0 && (rest || threatened))) {
        if (!fetch) target = m_fCommandX;
        target = std::clamp(safestX(shipX, target, hullHalf, width - hullHalf, 4.0f, fetch ? 1.0f : 0.05f), hullHalf,
                            width - hullHalf);
        if (!m_bFingerDown) m_fCommandX = shipX;
        const float speed = threatened || fetch ? kDashSpeed : kCalmSpeed;
        m_fCommandX += std::clamp(target - m_fCommandX, -speed * dt, speed * dt);
        dragTo(game, m_fCommandX);
        return;
    }
    launch(game, dt);
}

void Autoplay::launch(const GameView& game, float dt) {
    const Blaster* blaster = game.blaster;
    const b2Vec2 centre = toPoints(blaster->m_pBody->GetWorldCenter());
    const float width = game.winSize.width;
    switch (m_iLaunchStage) {
        case 0: {
            // The drag finger comes off (a touch during a drag is ignored),
            // then the first tap of the double tap.
            liftFinger();
            const float a = chooseLaunchDirection(game);
            float distance = 120.0f;
            qe::Point at(centre.x + distance * a, centre.y + distance * std::sqrt(1.0f - a * a));
            // Keep the point on the glass (the direction is all that counts).
            while ((at.x < 2.0f || at.x > width - 2.0f) && distance > 10.0f) {
                distance *= 0.8f;
                at = qe::Point(centre.x + distance * a, centre.y + distance * std::sqrt(1.0f - a * a));
            }
            m_tapAt = at;
            m_inject(qe::TouchPhase::Began, kDragFinger, at);
            m_inject(qe::TouchPhase::Ended, kDragFinger, at);
            m_iLaunchStage = 1;
            return;
        }
        case 1:
            // The second tap launches; that finger then stays down and drags.
            m_inject(qe::TouchPhase::Began, kDragFinger, m_tapAt);
            m_bFingerDown = true;
            m_fingerAt = m_tapAt;
            m_fGrabOffset = m_tapAt.x - kPTM_Ratio * blaster->m_pBody->GetPosition().x;
            dragTo(game, kPTM_Ratio * blaster->m_pBody->GetPosition().x);
            m_iLaunchStage = 2;
            m_fLaunchWait = 0.0f;
            return;
        default:
            // Still docked: launching is locked for now (Bug Blaster), or a
            // tap was lost. Try again.
            m_fLaunchWait += dt;
            if (m_fLaunchWait > kLaunchRetry) m_iLaunchStage = 0;
            return;
    }
}

float Autoplay::chooseLaunchDirection(const GameView& game) {
    // The straight path the ball would take for each direction (x grows by
    // a for every point it rises), folded at the walls; count the enemies
    // it passes close to and take the best, a little at random among equals.
    const b2Vec2 start = toPoints(game.blaster->m_pBody->GetWorldCenter());
    const float width = game.winSize.width;
    float best = 0.0f;
    double bestScore = -1.0;
    for (int i = -17; i <= 17; ++i) {
        const float a = static_cast<float>(i) * 0.05f;
        double score = m_gameRandom.uniform() * 0.5;
        for (const Enemy* enemy : *game.enemies) {
            if (enemy->m_bTagged || !enemy->m_pBody || !enemy->m_pBody->IsEnabled()) continue;
            const b2Vec2 at = toPoints(enemy->m_pBody->GetPosition());
            if (at.y <= start.y) continue;
            const float rise = at.y - start.y;
            const float x = foldIntoWalls(start.x + a * rise, 5.0f, width - 5.0f);
            if (std::fabs(at.x - x) < 16.0f) score += enemy->m_bBoss ? 0.5 : 1.0;
        }
        if (score > bestScore) {
            bestScore = score;
            best = a;
        }
    }
    return best;
}

bool Autoplay::choosePowerUp(const GameView& game, float ballTime, float ballX, float& targetX) {
    const Blaster* blaster = game.blaster;
    const float blasterX = kPTM_Ratio * blaster->m_pBody->GetPosition().x;
    const b2AABB hull = blaster->m_pFixture->GetAABB(0);
    const float hullTop = kPTM_Ratio * hull.upperBound.y;
    const float width = game.winSize.width;
    const float height = game.winSize.height;
    bool found = false;
    float soonest = 1e9f;
    for (const PowerUp* powerUp : *game.powerUps) {
        if (!powerUp || !powerUp->m_bActive || !powerUp->m_pBody || !powerUp->m_pBody->IsEnabled()) continue;
        const float half = powerUp->m_pSprite ? powerUp->m_pSprite->contentSize().height * 0.5f : 8.0f;
        const b2Vec2 p = toPoints(powerUp->m_pBody->GetPosition());
        const b2Vec2 v = toPoints(powerUp->m_pBody->GetLinearVelocity());
        if (p.y < hullTop) continue;  // gone past
        const Crossing c =
            predictCrossing({p.x, p.y}, {v.x, v.y}, hullTop + half, {half, width - half, height - half}, 8.0f);
        if (!c.found) continue;
        if (std::fabs(c.x - blasterX) / kBlasterSpeed + 0.15f > c.time + 0.1f) continue;  // out of reach
        const float back = ballX < 0.0f ? 0.0f : std::fabs(ballX - c.x) / kBlasterSpeed + 0.35f;
        if (c.time + back > ballTime) continue;  // the ball would fall meanwhile
        if (c.time < soonest) {
            soonest = c.time;
            targetX = c.x;
            found = true;
        }
    }
    return found;
}

void Autoplay::addThreat(b2Vec2 p, b2Vec2 v, qe::Size half, float hitY, float safeFor) {
    // The time the thing overlaps the hit circle's height.
    float start = 0.0f, end = 0.0f;
    const float top = hitY + kHitRadius, bottom = hitY - kHitRadius;
    const bool overlapsNow = p.y - half.height < top && p.y + half.height > bottom;
    if (v.y < -1.0f) {
        start = std::max(0.0f, (p.y - half.height - top) / -v.y);
        end = (p.y + half.height - bottom) / -v.y;
        if (end <= 0.0f) return;
    } else if (overlapsNow) {
        // At the Blaster's height and not falling: a ship hovering there.
        end = kHoverThreatTime;
    } else {
        return;
    }
    if (start > kThreatHorizon || end <= safeFor) return;
    m_vThreats.push_back({p.x, v.x, std::max(start, safeFor), end, half.width});
}

void Autoplay::collectThreats(const GameView& game) {
    m_vThreats.clear();
    const Blaster* blaster = game.blaster;
    const float hitY = kPTM_Ratio * blaster->m_pBody->GetPosition().y;
    // While the shield is up nothing hurts.
    const float safeFor = blaster->m_bInvulnerable ? blaster->m_fInvulnerableTime : 0.0f;
    // Bullets: every enabled body that is one (a bullet may outlive its ship).
    for (const b2Body* body = game.world->GetBodyList(); body; body = body->GetNext()) {
        if (!body->IsEnabled()) continue;
        const PhysicsEntity* entity = PhysicsEntity::fromBody(body);
        if (!entity || !entity->m_pSprite || entity->m_pSprite->tag() != Projectile::kSpriteTag) continue;
        const qe::Size size = entity->m_pSprite->contentSize();
        addThreat(toPoints(body->GetPosition()), toPoints(body->GetLinearVelocity()),
                  qe::Size(size.width * 0.5f, size.height * 0.5f), hitY, safeFor);
    }
    // Ships diving at the Blaster, or hovering beside it to ram it.
    for (const Enemy* enemy : *game.enemies) {
        if (enemy->m_bTagged || !enemy->m_pBody || !enemy->m_pBody->IsEnabled() || !enemy->m_pSprite) continue;
        const b2Vec2 p = toPoints(enemy->m_pBody->GetPosition());
        if (p.y > hitY + 200.0f) continue;
        const qe::Size size = enemy->m_pSprite->contentSize();
        const qe::Size half(size.width * 0.5f * enemy->m_pSprite->scaleX(),
                            size.height * 0.5f * enemy->m_pSprite->scaleY());
        addThreat(p, toPoints(enemy->m_pBody->GetLinearVelocity()), half, hitY, safeFor);
    }
}

float Autoplay::danger(const Threat& threat, float shipX, float x) const {
    // The ship heads from shipX to x at about kDashSpeed (after the drag's
    // lag). How deep, summed over the time the threat is at the Blaster's
    // height, does it come within reach? 0: never.
    const float reach = threat.halfWidth + kHitRadius + kDodgeMargin;
    constexpr int kSamples = 4;
    float sum = 0.0f;
    for (int i = 0; i <= kSamples; ++i) {
        const float t = threat.start + (threat.end - threat.start) * static_cast<float>(i) / kSamples;
        // Coasting on its own speed until the drag takes hold, then heading
        // for x.
        const float coast = shipX + m_fShipSpeed * std::min(t, kDragLag);
        const float travel = kDashSpeed * std::max(0.0f, t - kDragLag);
        const float there = coast + std::clamp(x - coast, -travel, travel);
        const float miss = std::fabs(there - (threat.x + threat.vx * t));
        if (miss < reach) sum += 1.0f + (reach - miss) / reach;
    }
    return sum;
}

float Autoplay::safestX(float shipX, float idealX, float low, float high, float step, float wander) const {
    // Every place along the line, by cost: distance from the ideal, being
    // outside [low, high] (where the ball can still be caught), and meeting
    // a bullet or a ship on the way there or once there.
    const float width = qe::Director::inst()->winSize().width;
    float best = idealX;
    float bestCost = 1e30f;
    for (float x = 4.0f; x <= width - 4.0f; x += step) {
        float cost = std::fabs(x - idealX) * wander;
        if (x < low) cost += 300.0f + (low - x);
        if (x > high) cost += 300.0f + (x - high);
        for (const Threat& threat : m_vThreats) cost += 500.0f * danger(threat, shipX, x) / (1.0f + threat.start);
        if (cost < bestCost) {
            bestCost = cost;
            best = x;
        }
    }
    return best;
}

int Autoplay::enemiesAlong(const GameView& game, b2Vec2 from, float slope) const {
    // Untagged enemies above `from` within reach of the straight path on
    // which x grows by `slope` for every point of height, folded at the walls.
    const float width = game.winSize.width;
    int count = 0;
    for (const Enemy* enemy : *game.enemies) {
        if (enemy->m_bTagged || !enemy->m_pBody || !enemy->m_pBody->IsEnabled()) continue;
        const b2Vec2 at = toPoints(enemy->m_pBody->GetPosition());
        if (at.y <= from.y) continue;
        const float x = foldIntoWalls(from.x + slope * (at.y - from.y), 5.0f, width - 5.0f);
        if (std::fabs(at.x - x) < 16.0f) ++count;
    }
    return count;
}

void Autoplay::chooseSwipe(const GameView& game, b2Vec2 ball, b2Vec2 velocity, float shipX, float hullHalf) {
    if (velocity.y < 60.0f) return;
    const float width = game.winSize.width;
    const int now = enemiesAlong(game, ball, velocity.x / velocity.y);
    int best = now;
    float bestSpeed = 0.0f;
    for (int i = -kSwipeSteps; i <= kSwipeSteps; ++i) {
        const float speed = static_cast<float>(i) * (kMaxSwipeSpeed / kSwipeSteps);
        if (std::fabs(speed) < kMinSwipeSpeed) continue;
        // Room to swipe that way.
        const float end = shipX + speed * kSwipeDuration;
        if (end < hullHalf || end > width - hullHalf) continue;
        const int count = enemiesAlong(game, ball, speed / velocity.y) + (m_gameRandom.chance(0.3) ? 1 : 0);
        if (count > best) {
            best = count;
            bestSpeed = speed;
        }
    }
    if (bestSpeed == 0.0f || best < now + 2) return;
    m_fSwipeSpeed = bestSpeed;
    m_fSwipeTime = kSwipeDuration;
    m_fCommandX = shipX;
    ++m_stats.swipes;
}

void Autoplay::playFree(const GameView& game, float dt) {
    m_fDockedTime = 0.0f;
    const Blaster* blaster = game.blaster;
    const Ball* ball = game.ball;
    const float width = game.winSize.width;
    const float height = game.winSize.height;
    const b2AABB hull = blaster->m_pFixture->GetAABB(0);
    const float hullTop = kPTM_Ratio * hull.upperBound.y;
    const float hullHalf = kPTM_Ratio * 0.5f * (hull.upperBound.x - hull.lowerBound.x);
    const float radius = kPTM_Ratio * ball->m_pFixture->GetShape()->m_radius;
    const float shipX = kPTM_Ratio * blaster->m_pBody->GetPosition().x;
    const b2Vec2 p = toPoints(ball->m_pBody->GetPosition());
    const b2Vec2 v = toPoints(ball->m_pBody->GetLinearVelocity());

    const bool falling = v.y < 0.0f;
    if (m_bWasFalling && !falling && p.y < hullTop + radius + 30.0f) {
        ++m_stats.catches;
        ++m_iFlightCatches;
    }
    m_bWasFalling = falling;
    if (m_options.bugBlaster && playForBugBlaster(game, dt)) return;
    m_bLettingGo = false;

    const Crossing c =
        predictCrossing({p.x, p.y}, {v.x, v.y}, hullTop + radius, {radius, width - radius, height - radius}, 10.0f);
    float ideal = c.found ? c.x : p.x;
    const float ballTime = c.found ? c.time : 10.0f;
    // A calm game keeps its flights short: after the first catch of a
    // flight the ball is let go by (unless its chain would heal the ship),
    // rests on the ship for a while, and goes up again.
    const bool letGo = calm(game) && m_iFlightCatches >= 1 && falling && c.found &&
                       !(game.chain >= GameGlobal::inst().ComboRange1.m_iValue &&
                         blaster->m_fHitPoints < GameGlobal::inst().BlasterHitPoints.m_fValue);
    if (letGo) {
        const float clear = hullHalf + radius + 24.0f;
        ideal = c.x + (c.x > width * 0.5f ? -clear : clear);
    }
    collectThreats(game);
    m_fShipSpeed = kPTM_Ratio * blaster->m_pBody->GetLinearVelocity().x;

    float target = 0.0f;
    if (choosePowerUp(game, ballTime, ideal, target)) {
        target = safestX(shipX, target, target - 6.0f, target + 6.0f, 2.0f, 1.0f);
    } else if (letGo) {
        target = safestX(shipX, ideal, ideal - 4.0f, ideal + 4.0f, 4.0f, 1.0f);
    } else if (ballTime < 1.5f) {
        // Catch it on the middle part of the hull.
        const float slack = hullHalf * 0.7f;
        target = safestX(shipX, ideal, ideal - slack, ideal + slack, 2.0f, 1.0f);
    } else {
        target = safestX(shipX, ideal, hullHalf, width - hullHalf, 4.0f, 0.3f);
    }
    target = std::clamp(target, hullHalf, width - hullHalf);

    // A ball that has lost its up and down (resting on the hull, or
    // crossing the field flat) never comes back by itself: move the ship
    // briskly away from it, which makes the game bend it downward. Off the
    // hull it then falls into reach; on the hull it falls past and is
    // launched again.
    const bool onHull = p.y < hullTop + radius + 12.0f && std::fabs(p.x - shipX) < hullHalf + radius;
    m_fFlatTime = std::fabs(v.y) < 20.0f ? m_fFlatTime + dt : 0.0f;
    if (m_fUnstickTime <= 0.0f && m_fFlatTime > (onHull ? 0.3f : 1.0f)) {
        m_fUnstickTime = onHull ? 0.6f : 0.35f;
        m_fUnstickDirection = p.x > shipX ? -1.0f : 1.0f;
        if (shipX + m_fUnstickDirection * 120.0f < hullHalf || shipX + m_fUnstickDirection * 120.0f > width - hullHalf)
            m_fUnstickDirection = -m_fUnstickDirection;
        m_fFlatTime = 0.0f;
        ++m_stats.unsticks;
    }
    if (m_fUnstickTime > 0.0f) {
        m_fUnstickTime -= dt;
        m_fCommandX = std::clamp(shipX + m_fUnstickDirection * 200.0f, hullHalf, width - hullHalf);
        dragTo(game, m_fCommandX);
        return;
    }

    // Just after a catch: if the ball's way up misses the enemies, swipe
    // the ship sideways. The game bends a free ball after a ship that moves
    // away from it at more than 2 m/s, so the ball takes the swipe's
    // direction and about its speed.
    if (!calm(game) && !falling && m_fSwipeTime <= 0.0f && !m_bSwipeDecided && p.y < hullTop + 140.0f) {
        m_bSwipeDecided = true;
        chooseSwipe(game, p, v, shipX, hullHalf);
    }
    if (falling) m_bSwipeDecided = false;
    bool threatened = false;
    for (const Threat& threat : m_vThreats)
        if (threat.start < 0.8f && danger(threat, shipX, shipX) > 0.0f) threatened = true;
    if (m_fSwipeTime > 0.0f && !threatened && !falling) {
        m_fSwipeTime -= dt;
        m_fCommandX = std::clamp(m_fCommandX + m_fSwipeSpeed * dt, hullHalf, width - hullHalf);
        // Done once the ball goes the swipe's way.
        if (std::fabs(v.x - m_fSwipeSpeed) < 0.25f * std::fabs(m_fSwipeSpeed)) m_fSwipeTime = 0.0f;
        dragTo(game, m_fCommandX);
        return;
    }
    m_fSwipeTime = 0.0f;

    // A ship that moves fast pulls the ball's course about (the game steers
    // the ball after a quickly dragged Blaster), which would spoil the
    // prediction: unhurried moves stay under that speed, and only a ball
    // about to land or something about to hit makes the ship dash.
    const bool urgent = ballTime < 0.6f || threatened;
    if (!m_bFingerDown) m_fCommandX = shipX;
    // Even a dash has a top speed: a ship flung across the field meets
    // what it did not plan for.
    const float speed = urgent ? kDashSpeed : kCalmSpeed;
    m_fCommandX += std::clamp(target - m_fCommandX, -speed * dt, speed * dt);
    dragTo(game, m_fCommandX);
}

}  // namespace app
