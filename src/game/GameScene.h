#pragma once
// The layer one game is played on. It builds the physics world and every
// game object when the game starts, owns them until the director replaces
// the scene, and is the hub the in-game code works on: the frame update,
// scoring, spawning, contact routing, touch input, the layered music and
// pause. A new game builds a new scene; nothing of it outlives the game
// except the few process-wide values marked below.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "enemies/EnemySprites.h"
#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "engine/Touch.h"
#include "entities/PhysicsEntity.h"
#include "entities/TetherSurround.h"

class b2World;

namespace qe {
class Animate;
class Animation;
class BitmapLabel;
class Menu;
class ParticleSystem;
class Scene;
class Sprite;
class SpriteBatch;
class SpriteFrame;
}  // namespace qe

class AchievementNotification;
class BackgroundScroller;
class Ball;
class BallManager;
class Blaster;
class ContactListener;
class Enemy;
class Hud;
class LaserManager;
class PhysicsEntity;
class PowerUp;
class Projectile;
class TagDisplayCache;
class TextPopup;
class Weapon;
class WorldBounds;

class GameScene : public qe::Layer {
public:
    static constexpr int kPowerUpCount = 5;
    static constexpr int kLaserManagerCount = 3;
    static constexpr int kTrackCount = 11;
    static constexpr int kLayerCount = 7;

    // --- Making a game
    // A new engine scene holding a new game.
    static qe::Scene* scene();
    // A new game layer (autoreleased), or nullptr if set-up failed.
    static GameScene* node();
    GameScene();
    ~GameScene() override;
    bool init() override;

    // What the loading screen does before a game, done at once: the game's
    // textures, the three sprite sheets and the sound effects; and, when no
    // language was chosen, the English texts and the achievements. For a
    // game started without the loading screen (command line, tests).
    static void prepareAssets();

    // Deterministic runs: every seeding of the game's random generator uses
    // this value instead of the current time (process-wide).
    static void setSeedOverride(long seed);
    static void clearSeedOverride();
    // Every game from now on starts on this track (1 .. kTrackCount; any
    // other number: the first), for hearing or checking one track's music.
    static void setFirstTrack(int track);

    // Kept from the sound-thread design; they do nothing but the last.
    void startTimer(qe::Ref* object);
    void startSoundThread();
    void waitForSoundThreadToFinish();
    void stopSoundThread();
    bool doesAlertViewExist() const { return false; }

    // --- Frame update (scheduled once the first music layer is ready)
    void tick(float dt);

    // --- Scoring
    // The smash: pays the chain once more and destroys the tagged enemies.
    void clearTagged();

    // --- Spawning
    void setEnemyData(Enemy* enemy);
    Enemy* spawnEnemy(b2World* world, qe::Node* node, PhysicsEntity* target, unsigned long long score,
                      unsigned int chain);
    void respawnEnemies();
    // Spawns per music layer trigger: Kills_Till_Upgrade, at least 1.
    static int killsTillUpgrade();

    // --- Touch input
    void touchesBegan(const qe::TouchSet& touches) override;
    void touchesMoved(const qe::TouchSet& touches) override;
    void touchesEnded(const qe::TouchSet& touches) override;
    void touchesCancelled(const qe::TouchSet& touches) override;

    // --- Music
    struct thunk {
        // Registered with the audio bridge; target is the game scene.
        static void callback(void* target, char const* name);
    };
    void preloadMusicComplete(char const* name);
    void startPreload(char const* name);
    // The beat handler: layer changes, the smash countdown and the smash.
    void backgroundMusicManager();

    // --- Pause, pick-up, leaving
    void setInPause(bool paused);
    bool getInPause() const { return m_bInPause; }
    void pauseGame(qe::Node* sender);
    void resumeGame(qe::Node* sender);
    void mainMenu(qe::Node* sender);
    void ClearWeaponsAndPowerUps();
    void draw(qe::Canvas& renderer, const qe::AffineTransform& world) override;

    // The track number (1 .. 11) the music is on now, for the tag sounds.
    static int trackNumber();

    // --- What happened during one contact walk, worked off after it.
    struct FrameEvents {
        // Each enemy once, in the order they were made.
        std::vector<Enemy*> hitEnemies;
        std::vector<Projectile*> spentProjectiles;
        std::vector<Weapon*> spentWeapons;
        std::vector<PowerUp*> spentPowerUps;
        bool ballLost = false;
        bool nearPowerUp = false;
        bool anyHit = false;

        void clear();
        void addHitEnemy(Enemy* enemy);
    };

    // The contact walk of one frame (after the physics step) and what
    // follows from it; split out of tick for readability.
    void walkContacts(FrameEvents& events);
    void tagHitEnemies(const FrameEvents& events);
    void refreshCounters();
    // The score label: the score with commas, after a "+" for a smash.
    void showScore(bool plus);
    void returnSpentWeapons(const FrameEvents& events);
    void onBallLost(FrameEvents& events);
    void onBallHome();
    void onPowerUpPickedUp(PowerUp* powerUp);
    void startBugBlaster();
    void showDamageWarnings();
    void beginGameOver();
    void runGameOverSequence(float dt);
    void addPopup(const qe::Point& at, const char* text, float duration, const qe::Color3B& colour,
                  float startScale, float endScale, float delay, int z, bool sink);
    unsigned int playEffect(const char* name);

    // ------------------------------------------------------------------
    // State. Public in the manner of the game's other objects, whose
    // fields the in-game code reads directly; tests read them too.

    // Physics and game objects (owned unless said otherwise).
    b2World* m_pWorld = nullptr;
    WorldBounds* m_pWorldBounds = nullptr;
    Blaster* m_pBlaster = nullptr;
    Ball* m_pBall = nullptr;
    qe::ParticleSystem* m_pBallEffect = nullptr;  // child of the scene
    AchievementNotification* m_pNotification = nullptr;
    qe::Size m_winSize;
    LaserManager* m_pLaserManagers[kLaserManagerCount] = {};  // retained
    BallManager* m_pBallManager = nullptr;                    // retained
    std::vector<PowerUp*> m_vPowerUps;                        // index = type
    std::set<int> m_sPowerUpTags;
    int m_iNextPowerUp = 0;
    qe::Sprite* m_pPowerUpIcons[kPowerUpCount] = {};
    ContactListener* m_pContactListener = nullptr;
    std::set<Enemy*, ByCreation> m_sEnemies;
    std::set<Enemy*, ByCreation> m_sTagged;
    std::set<TextPopup*> m_sPopups;
    TagDisplayCache* m_pTagDisplayCache = nullptr;

    // Counters.
    float m_fRespawnTimer = 0.0f;  // s
    int m_iChain = 0;
    int m_iTetherTags = 0;
    unsigned long long m_ullScore = 0;
    unsigned long long m_ullChainPoints = 0;
    std::uint32_t m_uTagTotal = 0;
    std::uint32_t m_uBestChain = 0;
    float m_fPlayTime = 0.0f;  // s
    float m_fFadeAlpha = 0.0f;
    float m_fSinceHit = 1.0f;  // s

    // Game-over presentation.
    qe::Sprite* m_pBlackScreen = nullptr;
    qe::Sprite* m_pGameOverSprite = nullptr;
    qe::Animation* m_pGameOverAnim = nullptr;                // retained
    std::vector<qe::SpriteFrame*> m_pGameOverFrames;         // each retained
    qe::Animate* m_pGameOverAction = nullptr;

    // Labels (children of the scene).
    qe::BitmapLabel* m_pScoreLabel = nullptr;
    qe::BitmapLabel* m_pTagTotalLabel = nullptr;
    qe::BitmapLabel* m_pUpgradeLabel = nullptr;
    qe::BitmapLabel* m_pChainLabel = nullptr;
    qe::BitmapLabel* m_pBugBlasterLabel = nullptr;
    qe::BitmapLabel* m_pBigLabel = nullptr;
    qe::BitmapLabel* m_pLaunchHint = nullptr;
    qe::BitmapLabel* m_pDragHintLeft = nullptr;
    qe::BitmapLabel* m_pDragHintRight = nullptr;
    qe::BitmapLabel* m_pHintLabel1 = nullptr;
    qe::BitmapLabel* m_pHintLabel2 = nullptr;
    qe::BitmapLabel* m_pPausedLabel = nullptr;
    qe::BitmapLabel* m_pPausedSubLabel = nullptr;

    bool m_bIntro = false;
    int m_iIntroFrames = 0;
    int m_iHintFrames = 0;  // blink counter of the corner hints

    qe::SpriteBatch* m_pBlasterSheet = nullptr;
    qe::SpriteBatch* m_pEnemySheet = nullptr;
    qe::SpriteBatch* m_pAchievementSheet = nullptr;
    Hud* m_pHud = nullptr;
    qe::Sprite* m_pPauseOverlay = nullptr;
    BackgroundScroller* m_pBackground = nullptr;
    EnemySprites m_enemySprites;
    int m_iLastEffect = 0;
    float m_fBeatLength = 0.0f;  // s
    TetherSurround m_tether;
    bool m_bInPause = false;
    qe::Menu* m_pPauseMenu = nullptr;
    qe::Menu* m_pPauseButtonMenu = nullptr;
    bool m_bGameOver = false;
    // Set once the scene has asked to be replaced: no frame or late music
    // report may act on it any more.
    bool m_bLeaving = false;
    float m_fBugBlasterTime = 0.0f;  // s
    int m_iPowerUpTags = 0;
    bool m_bGotPowerUp[kPowerUpCount] = {};
    std::string m_strMusic;

    // Beat clock.
    float m_fBeatTimer = 0.0f;         // s
    float m_fQuarterBeatTimer = 0.0f;  // s
    bool m_bTagSoundPending = false;
    int m_iBeat = 0;  // beat within the loop
    bool m_bStarted = false;

    // Enemy template and upgrade state.
    unsigned long long m_ullEnemyScore = 0;
    qe::Color3B m_cEnemyColour{255, 255, 255};
    float m_fEnemyShootChance = 0.0f;
    float m_fEnemyMoveChance = 0.0f;
    float m_fEnemyHitpoints = 0.0f;
    float m_fEnemyRestPeriod = 0.0f;  // s
    float m_fEnemyLowSpeed = 0.0f;    // m/s
    float m_fEnemyHighSpeed = 0.0f;   // m/s
    float m_fEnemyAimSpeed = 0.0f;    // s
    float m_fDiveLevel = 1.0f;
    float m_fBossChance = 0.0f;
    std::uint32_t m_uBestChainSinceUpgrade = 0;
    int m_iEnemyLevel = 0;
    ENEMY_TYPE m_eEnemyType = static_cast<ENEMY_TYPE>(0);
    bool m_bLevelsWrapped = false;
    int m_iKillsTillUpgrade = 0;
    unsigned int m_uUpgradeCountdown = 0;

    // Reused every frame, so the walk allocates nothing once warm.
    FrameEvents m_frameEvents;
    std::vector<TextPopup*> m_vDonePopups;

    // --- Process-wide values.
    // Play time of the last touch that began and was not ignored; kept
    // across games on purpose (s).
    static float s_fLastTouchTime;
    // Music tracks and layers: set again at the start of every game.
    static int s_iTrack;  // index of the current track, -1 before the first
    static int s_iFirstTrack;  // index of the track a game starts on
    static bool s_bFirstLayer;
    static int s_iLayer;  // next layer to play, 0 .. 6
    static bool s_bLayerDue;
    static bool s_bBossWindow;
    static bool s_bUpgradeDue;
    static bool s_bTintBackground;
    static bool s_bBlinkHints;
    static bool s_bPaused;
    // The game the music bridge reports to; a report for any other target
    // (a game already torn down) is dropped.
    static GameScene* s_pLiveScene;

private:
    void buildLabels();
    void buildPowerUpIcons();
    void buildPauseControls();
    void buildGameObjects();
    void buildDragHints();
    void buildEnemies();
    void buildGameOverPresentation();
    void resetMusicState();
    void tickIntroHints(float dt);
    void tickCornerHints();
    void tintBackground();
    void tickPopups(float dt);
    void stepWorld(float dt);
    void updateBallEffectColours();
    void tickBugBlasterCountdown(float dt);
    void upgradeEnemies();
    Enemy* makeEnemy(b2World* world, qe::Node* node, PhysicsEntity* target, bool boss);
    void shutDownMusic();
};
