#pragma once
// The layer one game is played on. Its play field (Playfield) owns the
// physics world and everything in it, built when the game starts and kept
// until the director replaces the scene; the scene conducts it and the
// parts that keep the game's state: the music
// and its beat clock (MusicSequencer), the score and chain (ChainScore), the
// spawner and its upgrades (EnemySpawner), the power-ups (PowerUpBoard), the
// pause controls (PauseControls) and the achievements of the game
// (AchievementLadder). The frame update routes the frame's events to them;
// readers outside the game see it through GameView. A new game builds a new
// scene; nothing of it outlives the game but the few process-wide values of
// the music and the touch time.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "enemies/EnemySprites.h"
#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "engine/ParticlePool.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "entities/PhysicsEntity.h"
#include "entities/PopupPool.h"
#include "entities/PopupStack.h"
#include "entities/TetherSurround.h"
#include "game/AchievementLadder.h"
#include "game/ChainScore.h"
#include "game/EnemySpawner.h"
#include "game/GameOverFade.h"
#include "game/GameSheets.h"
#include "game/GameView.h"
#include "game/IntroHints.h"
#include "game/MusicSequencer.h"
#include "game/PauseControls.h"
#include "game/Playfield.h"
#include "game/PowerUpBoard.h"
#include "game/ScoreLabels.h"

namespace qe {
class Animate;
class Animation;
class Menu;
class ParticleSystem;
class Scene;
class Sprite;
class SpriteFrame;
}  // namespace qe

namespace qov {

class AchievementNotification;
class BackgroundScroller;
class Enemy;
class Hud;
class PhysicsEntity;
class PowerUp;
class Projectile;
class TagDisplayCache;
class TextPopup;
class Weapon;

class GameScene : public qe::Layer {
public:
    static constexpr int kPowerUpCount = PowerUpBoard::kPowerUpCount;
    static constexpr int kLaserManagerCount = Playfield::kLaserManagerCount;
    // The colour of a pick-up's message, and of the Bug Blaster's.
    static constexpr qe::Color3B kPickUpColour{175, 0, 255};
    // Floating messages made when the game starts; a busy moment shows
    // about eight at once (a payout, its bonus lines, a warning, a pick-up).
    static constexpr int kPopupsAtStart = 16;
    static constexpr int kTrackCount = MusicSequencer::kTrackCount;
    static constexpr int kLayerCount = MusicSequencer::kLayerCount;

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

    // --- Spawning
    // Tops the field up from the spawner.
    void respawnEnemies();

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
    bool getInPause() const { return m_pause.paused(); }
    void pauseGame(qe::Node* sender);
    void resumeGame(qe::Node* sender);
    void ClearWeaponsAndPowerUps();
    void draw(qe::Canvas& renderer, const qe::AffineTransform& world) override;

    // The track number (1 .. 11) the music is on now, for the tag sounds.
    static int trackNumber();

    // What readers outside the game see of it; see GameView.
    const GameView& view() const { return m_view; }

    // Play time of the last touch that began and was not ignored (s).
    static float lastTouchTime() { return s_fLastTouchTime; }
    static void setLastTouchTime(float time) { s_fLastTouchTime = time; }

    // The parts the scene conducts.
    Playfield& playfield() { return m_playfield; }
    const Playfield& playfield() const { return m_playfield; }
    EnemySpawner& spawner() { return m_spawner; }
    const EnemySpawner& spawner() const { return m_spawner; }
    GameOverFade& fade() { return m_fade; }
    const GameOverFade& fade() const { return m_fade; }
    PauseControls& pause() { return m_pause; }
    const PauseControls& pause() const { return m_pause; }
    PowerUpBoard& powerUps() { return m_powerUps; }
    const PowerUpBoard& powerUps() const { return m_powerUps; }
    ChainScore& score() { return m_score; }
    const ChainScore& score() const { return m_score; }
    MusicSequencer& music() { return m_music; }
    const MusicSequencer& music() const { return m_music; }

    // What the scene shows, for reading: the counters, the hints and the
    // sprite sheets.
    const ScoreLabels& labels() const { return m_labels; }
    const IntroHints& hints() const { return m_hints; }
    const GameSheets& sheets() const { return m_sheets; }
    // The "Tagged!" labels the enemies borrow.
    TagDisplayCache* tagDisplays() { return m_pTagDisplayCache.get(); }
    const TagDisplayCache* tagDisplays() const { return m_pTagDisplayCache.get(); }

    // --- What happened during one contact walk, worked off after it.
    struct FrameEvents {
        // Each enemy once, in the order they were made. Like the other
        // lists it holds objects only for the frame that fills it: tick
        // clears it before it returns, so no pointer is kept past the call.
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
    void returnSpentWeapons(const FrameEvents& events);
    void onBallLost(FrameEvents& events);
    void onBallHome();
    void onPowerUpPickedUp(PowerUp* powerUp);
    void giveWeapon(const PowerUpWeapon& weapon);
    void startBugBlaster();
    void showDamageWarnings();
    void beginGameOver();
    void runGameOverSequence(float dt);
    // A message of one line, kept clear of the others showing.
    void addPopup(const qe::Point& at, const char* text, float duration, const qe::Color3B& colour, float startScale,
                  float endScale, float delay, int z, bool sink);
    // One line of a message of several, placed with the others by
    // m_popupStack.place once all are shown.
    TextPopup* showPopup(const qe::Point& at, const char* text, float duration, const qe::Color3B& colour,
                         float startScale, float endScale, float delay, int z, bool sink);
    unsigned int playEffect(const char* name);
    unsigned int playEffect(const std::string& name);
    unsigned int playEffect(qe::SoundId id);

    // ------------------------------------------------------------------
    // The objects no part holds yet: the achievement banner and the
    // floating messages. Public in the manner of the game's other objects.
    AchievementNotification* m_pNotification = nullptr;  // owned
    PopupPool m_sPopups;                                 // the floating messages showing, from a pool
    PopupStack m_popupStack;                             // keeps them apart

private:
    // The tag popups the enemies borrow, then the play field: the field and
    // its enemies go before the popups they give back (members go in the
    // reverse order of declaration), and the power-ups, declared below,
    // go before the field's world.
    std::unique_ptr<TagDisplayCache> m_pTagDisplayCache;
    Playfield m_playfield;

    // --- Process-wide values.
    // Play time of the last touch that began and was not ignored; kept
    // across games on purpose (s).
    static float s_fLastTouchTime;
    // The game the music bridge reports to; a report for any other target
    // (a game already torn down) is dropped.
    static GameScene* s_pLiveScene;

    GameView m_view;
    qe::Size m_winSize;        // read once, when the game starts
    float m_fPlayTime = 0.0f;  // s
    bool m_bGameOver = false;  // the final fade has begun
    // Set once the scene has asked to be replaced: no frame or late music
    // report may act on it any more.
    bool m_bLeaving = false;
    float m_fRespawnTimer = 0.0f;                 // s
    float m_fSinceHit = 1.0f;                     // s since an enemy was last struck
    qe::ParticleSystem* m_pBallEffect = nullptr;  // child of the scene
    Hud* m_pHud = nullptr;
    BackgroundScroller* m_pBackground = nullptr;
    int m_iLastEffect = 0;
    TetherSurround m_tether;
    // Reused every frame, so the walk allocates nothing once warm.
    FrameEvents m_frameEvents;
    // Fills m_view from the game as it is now.
    void refreshView();
    // The frame update itself; tick runs it and then refreshes the view.
    void advance(float dt);

    // The achievements this game has unlocked.
    AchievementLadder m_achievements;
    MusicSequencer m_music;
    ChainScore m_score;
    EnemySpawner m_spawner;
    PowerUpBoard m_powerUps;
    PauseControls m_pause;
    GameOverFade m_fade;
    GameSheets m_sheets;
    ScoreLabels m_labels;
    IntroHints m_hints;
    qe::ParticlePool m_blasts;  // the smash's blast at the Blaster

    // The pause menu's main-menu button: the game is left for good.
    void mainMenu(qe::Node* sender);
    // The score, tag total and upgrade countdown labels, after a strike.
    void refreshCounters();
    // The smash on the beat: pays the chain once more and destroys the
    // tagged enemies.
    void clearTagged();

    void buildLabels();
    void buildPowerUpIcons();
    void buildPauseControls();
    void buildGameObjects();
    void buildEnemies();
    void buildGameOverPresentation();
    // Where the Blaster stands (x, points), or the window's middle without
    // its sprite: the drag hints stand and slide out from there.
    float blasterX() const;
    void tintBackground();
    void tickPopups(float dt);
    void stepWorld(float dt);
    void updateBallEffectColours();
    void tickBugBlasterCountdown(float dt);
};

}  // namespace qov
