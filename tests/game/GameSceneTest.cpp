// Building a game, touch input, the beat clock, pause, and the two ways out.

#include <cmath>

#include "GameFixture.h"
#include "engine/AudioPlayer.h"
#include "engine/BitmapLabel.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/StoredSettings.h"
#include "entities/LaserManager.h"
#include "entities/PowerUp.h"
#include "frontend/MainMenuScene.h"
#include "results/AchievementNotification.h"
#include "results/GameOverScene.h"
#include "text/GameText.h"

using namespace qov;

namespace gt {
namespace {

using GameSceneTest = GameFixture;

// Looks the message up by number in the shared text table, so the expectations below hold whatever
// wording the table contains.
const char* text(int id) { return GameText::sharedManager()->GetText(id); }

// The pause menu's second button, as a finger would press it.
void pressMainMenu(GameScene* g) {
    // The size is checked before items()[1] is read. A failing ASSERT in a void helper returns
    // from the helper alone; the calling test runs on.
    ASSERT_EQ(g->pause().menu()->items().size(), 2u);
    g->pause().menu()->items()[1]->activate();
}

// The layer the director shows now (the scene's first child).
qe::Node* runningLayer() {
    // The result is a plain pointer into the running scene, so fetch it again after any frame that
    // may have changed the scene.
    qe::Node* scene = qe::Director::inst()->runningScene();
    // With no scene, or one without children, the result is null. A dynamic_cast of null is null
    // again, so callers can cast first and check afterwards.
    return scene && !scene->children().empty() ? scene->children().front().get() : nullptr;
}

// newGame(false) leaves the first preload unreported, so everything checked here is the state
// before the music and the clock start. The 30 frames at the end show that time alone does not
// start them.
TEST_F(GameSceneTest, BuildsAFreshGameWaitingForItsFirstLayer) {
    GameScene* g = newGame(false);
    // The size is read from the view and then pinned to 480 x 320. The table below mixes w and h
    // with fixed offsets, so bigLabel, for example, is expected at (240, 170).
    const float w = g->view().winSize.width;
    const float h = g->view().winSize.height;
    EXPECT_EQ(w, 480.0f);
    EXPECT_EQ(h, 320.0f);
    // Both the stored flag and the one in GameGlobal have to be set by now, before the first layer
    // is reported loaded.
    EXPECT_TRUE(qe::StoredSettings::inst()->getBoolForKey("PLAYEDONCE"));
    EXPECT_TRUE(GameGlobal::inst().Played_Tutorial.m_bValue);

    // Labels: where they stand, their z-order and whether they show.
    struct Row {
        // The rows below fill these fields by position, so a field moved or inserted here changes
        // the meaning of each row.
        const qe::BitmapLabel* label;
        qe::Point at;
        int z;
        bool visible;
        std::string text;
    };
    // Labels that have nothing to say yet hold blanks, 25 for bigLabel and 5 for chainLabel, and
    // the test compares them exactly. The launch hint stands at 80 + 25 + 40 = 145 points.
    const Row rows[] = {
        {g->labels().bugBlasterLabel(), {w - 40, 100}, 9, false, "0"},
        {g->labels().scoreLabel(), {w / 2, 40}, 9, true, "0"},
        {g->labels().bigLabel(), {w / 2, h / 2 + 10}, 9, false, std::string(25, ' ')},
        {g->labels().chainLabel(), {w - 30, h - 15}, 101, false, std::string(5, ' ')},
        {g->hints().hintLabel1(), {60, 54}, 9, false, text(62)},
        {g->hints().hintLabel2(), {60, 34}, 9, false, text(89)},
        {g->labels().tagTotalLabel(), {w - 16, 40}, 9, true, "0"},  // right-aligned
        {g->labels().upgradeLabel(), {40, 40}, 9, false, "500"},
        {g->hints().launchHint(), {w / 2, 80 + 25 + 40}, 10, true, text(63)},
        {g->pause().title(), {w / 2, h - 32}, 101, false, text(64)},
        {g->pause().subtitle(), {w / 2, h - 64}, 101, false, text(65)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // ASSERT rather than EXPECT, because the lines below dereference the label.
        ASSERT_NE(row.label, nullptr);
        EXPECT_EQ(row.label->position(), row.at);
        EXPECT_EQ(row.label->zOrder(), row.z);
        EXPECT_EQ(row.label->parent(), g);
        EXPECT_EQ(row.label->string(), row.text);
    }
    EXPECT_EQ(g->labels().scoreLabel()->scale(), 1.5f);
    EXPECT_EQ(g->labels().scoreLabel()->opacity(), 160);
    EXPECT_EQ(g->labels().chainLabel()->color(), qe::Color3B(255, 255, 0));
    EXPECT_EQ(g->hints().hintLabel1()->color(), qe::Color3B(255, 0, 0));

    // The drag hints stand either side of the Blaster.
    const float blasterX = g->playfield().blaster()->m_pSprite->position().x;
    EXPECT_EQ(g->hints().dragHintLeft()->position(), qe::Point(blasterX - 64, 80));
    EXPECT_EQ(g->hints().dragHintRight()->position(), qe::Point(blasterX + 64, 80));

    // Sheets and the full-screen pieces.
    EXPECT_EQ(g->sheets().blaster()->zOrder(), 10);
    // The z-order values form a stack: the blaster and enemy sheets at 10, the achievements and
    // the pause overlay at 100, the pause texts and menu at 101, the wipe at 110 and the black
    // screen at 200.
    EXPECT_EQ(g->sheets().enemies()->zOrder(), 10);
    EXPECT_EQ(g->sheets().achievements()->zOrder(), 100);
    ASSERT_NE(g->pause().overlay(), nullptr);
    EXPECT_EQ(g->pause().overlay()->zOrder(), 100);
    // 128 of 255 is about half, so the field stays in sight behind a pause. The overlay exists
    // from the start, hidden, and pausing makes it visible.
    EXPECT_EQ(g->pause().overlay()->opacity(), 128);
    EXPECT_FALSE(g->pause().overlay()->isVisible());
    ASSERT_NE(g->fade().blackScreen(), nullptr);
    EXPECT_EQ(g->fade().blackScreen()->zOrder(), 200);
    // The black screen starts fully transparent; the fade at the end of a game raises this
    // opacity.
    EXPECT_EQ(g->fade().blackScreen()->opacity(), 0);
    ASSERT_NE(g->fade().wipe(), nullptr);
    EXPECT_EQ(g->fade().wipe()->zOrder(), 110);
    EXPECT_EQ(g->fade().wipe()->scaleY(), 20.0f);
    EXPECT_EQ(g->pause().menu()->zOrder(), 101);
    EXPECT_FALSE(g->pause().menu()->isVisible());
    EXPECT_EQ(g->pause().menu()->items().size(), 2u);
    // The icons stand in a row 16 points apart, type 0 at x = 100 and type 4 at 100 + 64 = 164,
    // and stay hidden until their power-up is collected.
    for (int type = 0; type < GameScene::kPowerUpCount; ++type) {
        ASSERT_NE(g->powerUps().icon(type), nullptr);
        EXPECT_EQ(g->powerUps().icon(type)->parent(), g->sheets().blaster());
        EXPECT_EQ(g->powerUps().icon(type)->position(), qe::Point(100 + 16 * type, 16));
        EXPECT_FALSE(g->powerUps().icon(type)->isVisible());
    }

    // A full field, parked power-ups, a zero score, and no frame update yet.
    EXPECT_EQ(static_cast<int>(g->playfield().enemies().size()), GameGlobal::inst().MaxEnemies.m_iValue);
    // The five power-ups exist from the start and are switched on and off through m_bActive. The
    // size is asserted because later tests index this list by type.
    ASSERT_EQ(g->powerUps().powerUps().size(), 5u);
    for (PowerUp* p : g->powerUps().powerUps()) EXPECT_FALSE(p->m_bActive);
    EXPECT_EQ(g->powerUps().nextPowerUp(), 0);
    EXPECT_EQ(g->score().score(), 0u);
    EXPECT_TRUE(g->playfield().tagged().empty());
    // These are the tag counts that release the power-ups. Being a std::set, it is sorted and
    // drops duplicates, so two equal thresholds would leave fewer than five entries.
    EXPECT_EQ(g->powerUps().releaseTags(), (std::set<int>{20, 100, 300, 500, 800}));
    // 148 beats a minute give a beat of about 0.405 s.
    EXPECT_FLOAT_EQ(g->music().beatLength(), 60.0f / 148.0f);
    // The whole record is compared, so any further call to the host while building would fail
    // here, not just a missing preload.
    EXPECT_EQ(host.music, std::vector<std::string>{"preloadQOVMusicAsync(T1_Layer0.ogg)"});
    EXPECT_NE(g->playfield().blaster()->m_pBallJoint, nullptr);
    // Half a second of frames passes without a loaded layer. The play time stays exactly 0 because
    // tick is not scheduled yet.
    frames(30);
    EXPECT_EQ(g->view().playTime, 0.0f);
    EXPECT_FALSE(g->isScheduled(&GameScene::tick));
}

// The report for layer 0 starts the music, schedules tick and asks for layer 1 in advance. The
// report for layer 1 must do none of this again, or the beat would move out of step with the
// music.
TEST_F(GameSceneTest, FirstPreloadStartsTheGameAndLaterOnesChangeNothing) {
    GameScene* g = newGame(false);
    QOVAudioEngine::preloadComplete("T1_Layer0.ogg");
    EXPECT_TRUE(g->music().started());
    EXPECT_TRUE(g->isScheduled(&GameScene::tick));
    EXPECT_EQ(g->music().music(), "T1_Layer0.ogg");
    EXPECT_TRUE(host.has("playQOVMusic(T1_Layer0.ogg,loop)"));
    EXPECT_TRUE(host.has("preloadQOVMusicAsync(T1_Layer1.ogg)"));
    // The start has already worked off beat 0, so the counter stands at 1.
    EXPECT_EQ(g->music().beat(), 1);

    // Emptied here so that the check below sees just the calls made by the second report.
    host.music.clear();
    QOVAudioEngine::preloadComplete("T1_Layer1.ogg");
    EXPECT_TRUE(host.music.empty());
    EXPECT_EQ(g->music().beat(), 1);
    // Six frames are 0.1 s. A blinking corner hint would be showing on its sixth frame, since 6 &
    // 4 is not 0, so the hidden labels below prove that no blink is running.
    frames(6);
    EXPECT_NEAR(g->view().playTime, 6 * kDt, 1e-5);
    // The corner hints blink only in the last layer.
    EXPECT_FALSE(g->hints().hintLabel1()->isVisible());
    EXPECT_FALSE(g->hints().hintLabel2()->isVisible());
}

TEST_F(GameSceneTest, ASecondGameStartsFromScratch) {
    GameScene* first = newGame();
    ChainScore::Totals totals;
    totals.score = 1234;
    // restore puts totals straight into the score, which saves tagging enemies to get there.
    first->score().restore(totals);
    // The first power-up falls, as a tag count of 20 releases it.
    first->powerUps().releaseIfDue(20, b2Vec2(5, 5));
    ASSERT_EQ(first->powerUps().nextPowerUp(), 1);
    frames(1);
    GameScene* second = newGame();
    // Just the addresses are compared; the first game has been replaced and is not read again.
    EXPECT_NE(first, second);
    EXPECT_EQ(second->score().score(), 0u);
    EXPECT_TRUE(second->playfield().tagged().empty());
    EXPECT_EQ(second->powerUps().nextPowerUp(), 0);
    for (PowerUp* p : second->powerUps().powerUps()) EXPECT_FALSE(p->m_bActive);
    // The track index is read through the class, not through a game, so it outlives a game and a
    // new one has to set it back.
    EXPECT_EQ(MusicSequencer::trackIndex(), 0);
    EXPECT_EQ(second->music().music(), "T1_Layer0.ogg");
}

TEST_F(GameSceneTest, AGameCanStartOnAnotherTrack) {
    // The first track counts from 1, so 5 means T5. It has to be set before newGame, because
    // building the game already asks for the preload of its first layer.
    GameScene::setFirstTrack(5);
    GameScene* g = newGame(false);
    EXPECT_EQ(host.music, std::vector<std::string>{"preloadQOVMusicAsync(T5_Layer0.ogg)"});
    QOVAudioEngine::preloadComplete("T5_Layer0.ogg");
    EXPECT_EQ(g->music().music(), "T5_Layer0.ogg");
    // The beat length follows the track: 155 beats a minute give about 0.387 s instead of the
    // 0.405 s of track 1.
    EXPECT_FLOAT_EQ(g->music().beatLength(), 60.0f / 155.0f);
    EXPECT_TRUE(host.has("preloadQOVMusicAsync(T5_Layer1.ogg)"));
    // Out of range: the first track again.
    GameScene::setFirstTrack(12);
    GameScene* second = newGame();
    EXPECT_EQ(second->music().music(), "T1_Layer0.ogg");
    // The setting is static and would carry over into the tests that run after this one.
    GameScene::setFirstTrack(0);
}

TEST_F(GameSceneTest, PreloadReportForAGameAlreadyGoneIsDropped) {
    GameScene* g = newGame(false);
    (void)g;
    // replaceScene takes effect with the next frame, so the frame below is needed before the game
    // is really gone.
    qe::Director::inst()->replaceScene(qe::Scene::create());
    frames(1);  // the game is destroyed here
    QOVAudioEngine::preloadComplete("T1_Layer0.ogg");
    // A report that still found its way to the game would have asked the host to play this layer.
    EXPECT_FALSE(host.has("playQOVMusic(T1_Layer0.ogg,loop)"));
}

// --- Touches

TEST_F(GameSceneTest, ADoubleTapWithinSixTenthsLaunchesTheBall) {
    // The two cases lie on either side of the 0.6 s limit: 30 frames are 0.5 s and launch, 42
    // frames are 0.7 s and do not.
    struct Case {
        int framesBetween;  // 1/60 s each
        bool launches;
    };
    for (const Case c : {Case{30, true}, Case{42, false}}) {
        SCOPED_TRACE(c.framesBetween);
        GameScene* g = newGame();
        // The last touch time is static and still holds the tap of the previous round. Ten seconds
        // back, it cannot turn the first tap into the second half of a double tap.
        GameScene::setLastTouchTime(g->view().playTime - 10.0f);
        tap({240, 80});
        // The first tap alone must leave the ball joined to the Blaster and the intro running.
        EXPECT_NE(g->playfield().blaster()->m_pBallJoint, nullptr);
        EXPECT_TRUE(g->view().intro);
        frames(c.framesBetween);
        tap({300, 80});
        EXPECT_EQ(g->playfield().blaster()->m_pBallJoint == nullptr, c.launches);
        // The launch hint blinks during the intro, hidden while frame & 16 is set. 42 & 16 is 0,
        // so the slow case ends with the hint showing; a count such as 50 would fail here.
        EXPECT_EQ(g->hints().launchHint()->isVisible(), !c.launches);
        EXPECT_EQ(g->view().intro, !c.launches);
        // A tap stores its time whether it launched or not, so it can be the first half of the
        // next double tap.
        EXPECT_EQ(GameScene::lastTouchTime(), g->view().playTime);
    }
}

TEST_F(GameSceneTest, ATouchDuringADragIsIgnoredAndAnyEndStopsTheDrag) {
    GameScene* g = newGame();
    GameScene::setLastTouchTime(g->view().playTime - 10.0f);
    qe::Touch first;
    first.id = 1;
    first.location = {240, 80};
    qe::TouchSet one;
    one.add(&first);
    // Without a drag a move changes nothing: the drag hints stay.
    g->touchesMoved(one);
    // The same call hides these hints further down, once a drag is under way. The drag makes the
    // difference, not the move.
    EXPECT_TRUE(g->hints().dragHintLeft()->isVisible());
    EXPECT_TRUE(g->hints().dragHintRight()->isVisible());
    g->touchesBegan(one);
    ASSERT_NE(g->playfield().blaster()->m_pDragJoint, nullptr);
    const float touchTime = GameScene::lastTouchTime();

    // Ten frames are 0.17 s, well inside the 0.6 s limit. If the second finger counted as a tap,
    // it would launch the ball, which the joint check below would show.
    frames(10);
    qe::Touch second;
    second.id = 2;
    second.location = {100, 80};
    qe::TouchSet two;
    two.add(&second);
    g->touchesBegan(two);  // a second finger: no launch, no new drag time
    EXPECT_EQ(GameScene::lastTouchTime(), touchTime);
    EXPECT_NE(g->playfield().blaster()->m_pBallJoint, nullptr);

    first.location = {300, 80};
    g->touchesMoved(one);
    EXPECT_FALSE(g->hints().dragHintLeft()->isVisible());
    EXPECT_FALSE(g->hints().dragHintRight()->isVisible());
    g->touchesEnded(two);  // lifting the second finger ends the drag
    EXPECT_EQ(g->playfield().blaster()->m_pDragJoint, nullptr);
}

TEST_F(GameSceneTest, LastTouchTimeOutlivesTheGame) {
    GameScene* g = newGame();
    frames(120);
    // Far enough back that the tap below is a single one and just records its time.
    GameScene::setLastTouchTime(-100.0f);
    tap({240, 80});
    const float kept = GameScene::lastTouchTime();
    // 120 frames are 2 s of play time; 1.9 leaves room for rounding.
    EXPECT_GT(kept, 1.9f);
    g = newGame();
    // Building a game leaves the stored time alone. The new play time is close to 0, so the
    // difference to the stored time is about -2 s, which is below the 0.6 s limit.
    EXPECT_EQ(GameScene::lastTouchTime(), kept);
    // Its play time is lower, so the first tap of the new game is a double tap.
    tap({240, 80});
    EXPECT_EQ(g->playfield().blaster()->m_pBallJoint, nullptr);
}

// --- Beat clock and music

TEST_F(GameSceneTest, TheBeatFiresOnTheFirstFrameBeyondOneBeatLength) {
    GameScene* g = newGame();
    // The first argument is the beat length, the second the time already run. 0.5 and 0.25 are
    // exact in binary, so the checks below can compare with == instead of a tolerance.
    g->music().setBeatClock(0.5f, 0.0f);
    const int beat = g->music().beat();
    frames(2, 0.25f);
    // Two steps reach 0.5, equal to the beat length but not beyond it, so no beat fires yet.
    EXPECT_EQ(g->music().beatTimer(), 0.5f);
    EXPECT_EQ(g->music().beat(), beat);
    frames(1, 0.25f);
    EXPECT_EQ(g->music().beat(), beat + 1);
    // The third step makes 0.75. The beat takes its 0.5 off and keeps the remaining 0.25; setting
    // the timer to 0 instead would let the beat drift behind the music.
    EXPECT_EQ(g->music().beatTimer(), 0.25f);
}

TEST_F(GameSceneTest, ANewTrackKeepsTheBeatClockOnItsFirstBeat) {
    GameScene* g = newGame();
    // The last layer of track 8 (160 a minute) is playing; track 9 (85) is next.
    game->music().cue(7, 0, true);
    // The timer stands 1 ms short of the beat, so one frame of 1/60 s fires it and leaves about
    // 0.0157 s.
    g->music().setBeatClock(60.0f / 160.0f, 60.0f / 160.0f - 0.001f);
    // Layers change on beat 0 of the loop, so the counter has to stand there for the track to
    // change on this beat.
    g->music().setBeat(0);
    frames(1);  // the beat fires here and track 9 begins
    ASSERT_EQ(g->music().music(), "T9_Layer0.ogg");
    EXPECT_FLOAT_EQ(g->music().beatLength(), 60.0f / 85.0f);
    // What is left over belongs to the new track's first beat.
    EXPECT_NEAR(g->music().beatTimer(), kDt - 0.001f, 1e-4);
    const int beat = g->music().beat();
    int framesToNextBeat = 0;
    while (g->music().beat() == beat) {
        frames(1);
        ++framesToNextBeat;
    }
    // (0.7059 - 0.0157) x 60 = 41.4, so the next beat comes on frame 42. Measured against the old
    // track's 0.375 s, it would come on frame 22.
    EXPECT_EQ(framesToNextBeat, static_cast<int>(std::ceil((60.0 / 85.0 - (kDt - 0.001)) * 60.0)));
}

TEST_F(GameSceneTest, TheLayersOfTwoTracksWithTheirUpgradesAndBossWindow) {
    GameScene* g = newGame();
    const int loop = GameGlobal::inst().BgAudioLoopBeats.m_iValue;
    // One record for each layer played: its file and the two flags as they stood just after it
    // began.
    struct Step {
        std::string file;
        bool upgrade;
        bool boss;
    };
    // The first layer of the game has already been played by the start.
    std::vector<Step> seen{{g->music().music(), game->music().upgradeDue(), game->music().bossWindow()}};
    std::vector<float> beatLengths{g->music().beatLength()};
    // Cleared after each record, so that a flag found next time was raised by the next layer and
    // is not left over.
    game->music().clearUpgradeDue();
    // The first layer and 13 more make 14, two tracks of seven layers. The counter starts at 1, so
    // loop - 1 calls bring it back to 0 and the call after them begins the next layer.
    for (int n = 0; n < 13; ++n) {
        // Run out the loop; from the third layer on, the spawner's trigger
        // comes mid-loop and waits for the next start.
        for (int beat = 1; beat < loop; ++beat) {
            // The trigger is raised away from the loop start on purpose. The assertion below then
            // proves that it is held back until beat 0.
            if (beat == 5) game->music().setLayerDue(true);
            const std::string before = g->music().music();
            g->backgroundMusicManager();
            ASSERT_EQ(g->music().music(), before) << "a layer changed mid-loop";
        }
        g->backgroundMusicManager();  // beat 0
        seen.push_back({g->music().music(), game->music().upgradeDue(), game->music().bossWindow()});
        beatLengths.push_back(g->music().beatLength());
        game->music().clearUpgradeDue();
    }
    const std::vector<std::string> files{"T1_Layer0.ogg", "T1_Layer1.ogg", "T1_Layer2.ogg", "T1_Layer3.ogg",
                                         "T1_Layer4.ogg", "T1_Layer5.ogg", "T1_Layer6.ogg", "T2_Layer0.ogg",
                                         "T2_Layer1.ogg", "T2_Layer2.ogg", "T2_Layer3.ogg", "T2_Layer4.ogg",
                                         "T2_Layer5.ogg", "T2_Layer6.ogg"};
    ASSERT_EQ(seen.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        const int layer = static_cast<int>(i % 7);
        EXPECT_EQ(seen[i].file, files[i]);
        // Layers 3, 4 and 6 bring an upgrade, and so does layer 0 of the second track. At i = 0 no
        // upgrade is due, because nothing has been played yet.
        EXPECT_EQ(seen[i].upgrade, (layer == 0 && i > 0) || layer == 3 || layer == 4 || layer == 6);
        EXPECT_EQ(seen[i].boss, layer == 5);
        EXPECT_FLOAT_EQ(beatLengths[i], i < 7 ? 60.0f / 148.0f : 60.0f / 145.0f);
    }
    // Each layer stopped and unloaded the one before; the next was preloaded.
    EXPECT_TRUE(host.has("stopQOVMusic(T1_Layer6.ogg)"));
    EXPECT_TRUE(host.has("unloadQOVMusic(T1_Layer6.ogg)"));
    EXPECT_TRUE(host.has("preloadQOVMusicAsync(T2_Layer0.ogg)"));
    // While the last layer of track 2 plays, the first of track 3 is already requested, so the
    // preload runs across tracks too.
    EXPECT_TRUE(host.has("preloadQOVMusicAsync(T3_Layer0.ogg)"));
    // The run ends on a last layer, T2_Layer6, which is when the corner hints blink.
    EXPECT_TRUE(game->music().blinkHints());
}

TEST_F(GameSceneTest, TrackElevenIsFollowedByTrackOne) {
    GameScene* g = newGame();
    // cue counts tracks from 0 and names the layer to play next. A next layer of 0 moves on to the
    // following track, so (7, 0) begins T9_Layer0 while (10, 6) begins T11_Layer6.
    game->music().cue(10, 6, true);
    g->music().setBeat(0);
    g->backgroundMusicManager();
    EXPECT_EQ(g->music().music(), "T11_Layer6.ogg");
    EXPECT_TRUE(host.has("preloadQOVMusicAsync(T1_Layer0.ogg)"));
    // The last call moved the counter on to 1. Setting it back stands in for running out the rest
    // of the loop.
    g->music().setBeat(0);
    game->music().setLayerDue(true);
    g->backgroundMusicManager();
    EXPECT_EQ(g->music().music(), "T1_Layer0.ogg");
    EXPECT_FLOAT_EQ(g->music().beatLength(), 60.0f / 148.0f);
}

TEST_F(GameSceneTest, CountdownShowsOnlyWhileSomethingIsTagged) {
    GameScene* g = newGame();
    Enemy* enemy = untagged(1)[0];
    frameWithContacts({ballWith(enemy)});
    ASSERT_EQ(g->playfield().tagged().size(), 1u);
    const int texts[] = {58, 59, 60};
    // Beats 9, 10 and 11 show texts 58, 59 and 60, the three counts before the smash on beat 12.
    for (int beat = 9; beat <= 11; ++beat) {
        g->music().setBeat(beat);
        g->backgroundMusicManager();
        EXPECT_TRUE(g->labels().bigLabel()->isVisible());
        EXPECT_EQ(g->labels().bigLabel()->string(), text(texts[beat - 9]));
    }
    // Beat 12 is left out, so the enemy is still tagged here. The label goes because of the beat,
    // not for want of a target.
    g->music().setBeat(13);
    g->backgroundMusicManager();
    EXPECT_FALSE(g->labels().bigLabel()->isVisible());
    // Beat 25 is 16 + 9, where the countdown to the second smash, on beat 28, would begin. With
    // nothing tagged it stays hidden.
    g->music().setBeat(25);
    g->playfield().tagged().clear();
    g->backgroundMusicManager();
    EXPECT_FALSE(g->labels().bigLabel()->isVisible());
}

TEST_F(GameSceneTest, WeaponTagSoundsWaitForTheQuarterBeat) {
    GameScene* g = newGame();
    g->music().requestTagSound();
    g->music().setQuarterBeatTimer(0.0f);
    const float quarter = 0.25f * g->music().beatLength();
    host.music.clear();
    int n = 0;
    // The condition looks one frame ahead and stops before the timer passes the quarter. A quarter
    // of 0.405 s is 0.101 s, so six frames fit (0.1 s) and the seventh, at 0.117 s, plays the
    // sound.
    while (g->music().quarterBeatTimer() + kDt <= quarter) {
        frames(1);
        ++n;
    }
    EXPECT_FALSE(host.has("playQOVSound(T1_Tag.ogg)"));
    frames(1);
    EXPECT_EQ(host.count("playQOVSound(T1_Tag.ogg)"), 1);
    EXPECT_FALSE(g->music().tagSoundPending());
    // Half a second covers several more quarter beats. The count stays at 1 because playing the
    // sound used up the request.
    frames(30);
    EXPECT_EQ(host.count("playQOVSound(T1_Tag.ogg)"), 1);
}

// --- The achievement banner

// A node's box in window points, as drawn.
qe::Rect worldBox(const qe::Node* node) {
    // Two opposite corners are enough for a node that is moved, scaled or mirrored. The min and
    // fabs below put the corners in order when a negative scale swaps them.
    const qe::AffineTransform t = node->nodeToWorldTransform();
    const qe::Size size = node->contentSize();
    const qe::Point a = t.apply({0, 0});
    const qe::Point b = t.apply({size.width, size.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// The comparisons are strict, so boxes that merely share an edge, one ending at x = 100 and the
// other starting there, do not cover each other.
bool cover(const qe::Rect& a, const qe::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// Shown, the banner keeps off the score, the Blaster's lane (the whole
// width of the band it moves in), the pause button and the chain counter,
// and it still slides in from beyond the left edge and back.
TEST_F(GameSceneTest, TheAchievementBannerHidesNeitherTheScoreNorTheBlastersLane) {
    GameScene* g = newGame();
    frames(2);
    AchievementNotification* banner = g->m_pNotification;
    ASSERT_TRUE(banner && banner->m_pBanner);
    // Before its first message the banner lies wholly left of the view.
    EXPECT_LE(worldBox(banner->m_pBanner.get()).maxX(), 0.0f);
    banner->showNotification("ACH_1.png", "Score one million", 10);
    frames(40);  // 0.67 s: slid in
    ASSERT_EQ(banner->state(), AchievementNotification::kBannerShow);
    const qe::Rect shown = worldBox(banner->m_pBanner.get());
    EXPECT_GE(shown.minX(), -0.5f);
    EXPECT_NEAR((shown.minY() + shown.maxY()) / 2, AchievementNotification::kBannerY, 0.5f);

    const qe::Rect blaster = worldBox(g->playfield().blaster()->m_pSprite);
    // The lane takes its height from the Blaster's sprite but spans the whole width, so the result
    // does not depend on where the Blaster stands now.
    const qe::Rect lane{0, blaster.minY(), g->view().winSize.width, blaster.size.height};
    const qe::Node* pauseItem = g->pause().button()->items().front();
    const struct {
        const char* what;
        qe::Rect box;
    } kept[] = {
        {"score", worldBox(g->labels().scoreLabel())},
        {"Blaster's lane", lane},
        {"pause button", worldBox(pauseItem)},
        {"chain counter", worldBox(g->labels().chainLabel())},
    };
    for (const auto& k : kept) EXPECT_FALSE(cover(shown, k.box)) << k.what;

    frames(150);  // shown 1.5 s, then slid out
    EXPECT_LE(worldBox(banner->m_pBanner.get()).maxX(), 0.0f);
}

// --- Pause and leaving

TEST_F(GameSceneTest, PauseFreezesEveryClock) {
    GameScene* g = newGame();
    frames(20);
    // The banner is started before the pause so that its timer is one of the running clocks that
    // have to stop.
    g->m_pNotification->showNotification("ACH_1.png", "x", 5);
    frames(2);
    g->pauseGame(nullptr);
    EXPECT_TRUE(g->getInPause());
    EXPECT_TRUE(qe::Director::inst()->isPaused());
    EXPECT_TRUE(g->pause().overlay()->isVisible());
    EXPECT_TRUE(g->pause().title()->isVisible());
    EXPECT_TRUE(g->pause().menu()->isVisible());
    EXPECT_TRUE(host.has("pauseQOVMusic(T1_Layer0.ogg)"));
    EXPECT_TRUE(game->music().paused());

    // Taken after the pause began, so the checks below can ask for exact equality: not a single
    // step may be added.
    const float play = g->view().playTime, beat = g->music().beatTimer(), quarter = g->music().quarterBeatTimer();
    const float respawn = g->view().respawnTimer, banner = g->m_pNotification->m_fTimer;
    const int beatIndex = g->music().beat();
    Enemy* faller = untagged(1)[0];
    // The position is copied by value. A reference to the body's own position would follow it and
    // compare equal whatever happened.
    const b2Vec2 enemyAt = faller->m_pBody->GetPosition();
    // 90 frames are 1.5 s, more than three beats of 0.405 s, so a clock left running could not go
    // unnoticed.
    frames(90);
    // A stray beat call while paused does nothing either.
    g->backgroundMusicManager();
    EXPECT_EQ(g->view().playTime, play);
    EXPECT_EQ(g->music().beatTimer(), beat);
    EXPECT_EQ(g->music().quarterBeatTimer(), quarter);
    EXPECT_EQ(g->view().respawnTimer, respawn);
    EXPECT_EQ(g->m_pNotification->m_fTimer, banner);
    EXPECT_EQ(g->music().beat(), beatIndex);
    EXPECT_EQ(faller->m_pBody->GetPosition().y, enemyAt.y);

    g->resumeGame(nullptr);
    EXPECT_FALSE(g->getInPause());
    EXPECT_FALSE(g->pause().menu()->isVisible());
    EXPECT_FALSE(g->pause().overlay()->isVisible());
    EXPECT_TRUE(host.has("resumeQOVMusic(T1_Layer0.ogg)"));
    frames(1);
    EXPECT_GT(g->view().playTime, play);
}

// Touches as the engine delivers them: menus first, the game's layer after.
void touchAt(qe::Point at) {
    qe::Touch touch;
    touch.id = 7;
    touch.location = touch.previousLocation = touch.startLocation = at;
    qe::TouchSet set;
    set.add(&touch);
    qe::TouchDispatcher& touches = qe::Director::inst()->touchDispatcher();
    // The touch goes through the dispatcher instead of straight to the game, so a menu lying under
    // the point can take it first.
    touches.dispatch(qe::TouchPhase::Began, set);
    touches.dispatch(qe::TouchPhase::Ended, set);
}

// The pause panel hides the field as every panel does: over a white field
// its fill lets at most 15 % through, while the dim around it leaves the
// field in sight.
TEST_F(GameSceneTest, ThePausePanelFillsAtEightyFivePercent) {
    GameScene* g = newGame();
    const std::string dir = qt::makeTempDirectory("pause_fill");
    ASSERT_TRUE(qt::writeSolidPng(dir + "/white.png", 960, 640, {255, 255, 255, 255}));
    qe::Sprite* white = qe::Sprite::create(dir + "/white.png");
    ASSERT_NE(white, nullptr);
    white->setPosition(240.0f, 160.0f);
    g->addChild(white, 50);  // over the field, under the overlay
    g->pauseGame(nullptr);
    // The pixels are read from a drawn frame, so one has to run after each change of state.
    frames(1);
    // Inside the panel, clear of its title and buttons; outside it.
    for (const qe::Point at : {qe::Point(140.0f, 170.0f), qe::Point(340.0f, 120.0f), qe::Point(240.0f, 290.0f)}) {
        const SDL_Color c = stage->pixelAt(at);
        // White through a fill of 85 % adds 0.15 x 255 = 38.25 to each channel, and the 2 allows
        // for rounding. The red bound comes to 14 + 38.25 + 2 = 54.25.
        EXPECT_LE(int(c.r), 0x0E + 0.15 * 255 + 2) << at.x << ", " << at.y;
        EXPECT_LE(int(c.g), 0x1A + 0.15 * 255 + 2) << at.x << ", " << at.y;
        EXPECT_LE(int(c.b), 0x3A + 0.15 * 255 + 2) << at.x << ", " << at.y;
    }
    // With the overlay at 128 of 255, about 127 of the white still comes through, well above 100.
    EXPECT_GT(int(stage->pixelAt({60.0f, 160.0f}).r), 100) << "the dim beside the panel shows the field";
    g->resumeGame(nullptr);
    frames(1);
    EXPECT_EQ(int(stage->pixelAt({140.0f, 170.0f}).r), 255) << "the field shows in full after the pause";
}

TEST_F(GameSceneTest, ThePauseButtonAndMenuTakeTheirTouchesWhilePaused) {
    GameScene* g = newGame();
    frames(30);
    // A marker value. If the touch on the pause button reached the game as well, it would be
    // overwritten with the play time.
    GameScene::setLastTouchTime(-50.0f);
    touchAt({20, 300});  // the pause button, not the game
    EXPECT_TRUE(g->getInPause());
    EXPECT_EQ(GameScene::lastTouchTime(), -50.0f);

    // The field still takes touches while paused; the play time stands.
    touchAt({240, 60});
    EXPECT_EQ(GameScene::lastTouchTime(), g->view().playTime);

    touchAt({240, 200});  // Resume
    EXPECT_FALSE(g->getInPause());
    EXPECT_FALSE(qe::Director::inst()->isPaused());
    EXPECT_FALSE(g->pause().menu()->isVisible());
}

TEST_F(GameSceneTest, PauseBeforeTheMusicStartsCallsNoBridge) {
    GameScene* g = newGame(false);
    // Drops the preload request made while building, so the record must stay empty through both
    // changes of the pause.
    host.music.clear();
    g->setInPause(true);
    EXPECT_TRUE(qe::Director::inst()->isPaused());
    EXPECT_TRUE(g->pause().overlay()->isVisible());
    g->setInPause(false);
    EXPECT_FALSE(qe::Director::inst()->isPaused());
    EXPECT_TRUE(host.music.empty());
}

TEST_F(GameSceneTest, TheMainMenuButtonStopsAndUnloadsTheMusic) {
    GameScene* g = newGame();
    g->pauseGame(nullptr);
    // Cleared after the pause, so the list below starts with what the button itself causes.
    host.music.clear();
    pressMainMenu(g);
    EXPECT_FALSE(qe::Director::inst()->isPaused());
    EXPECT_FALSE(g->getInPause());
    // The order is part of the check: the paused music is resumed before it is stopped, unloaded
    // after the stop, and QOVend comes last.
    const std::vector<std::string> expected{"resumeQOVMusic(T1_Layer0.ogg)", "stopQOVMusic(T1_Layer0.ogg)",
                                            "unloadQOVMusic(T1_Layer0.ogg)", "QOVend()"};
    EXPECT_EQ(host.music, expected);
    frames(1);
    EXPECT_NE(dynamic_cast<MainMenuScene*>(runningLayer()), nullptr);
}

TEST_F(GameSceneTest, LeavingBeforeTheFirstLayerLoadedNeverStartsTheMusic) {
    GameScene* g = newGame(false);
    pressMainMenu(g);
    // The preload finishes after the button, before the scene changes.
    QOVAudioEngine::preloadComplete("T1_Layer0.ogg");
    // Leaving must also cancel the start that waits for the preload; otherwise the layer would
    // begin to play for a game on its way out.
    EXPECT_FALSE(host.has("playQOVMusic(T1_Layer0.ogg,loop)"));
}

TEST_F(GameSceneTest, GameOverFadesFor255Over192SecondsThenShowsTheResults) {
    GameScene* g = newGame();
    ChainScore::Totals totals;
    totals.score = 777;
    totals.tagTotal = 12;
    totals.bestChain = 5;
    g->score().restore(totals);
    // The hit points are set directly; the next frame finds them at 0 and begins the end.
    g->playfield().blaster()->m_fHitPoints = 0.0f;
    frames(1);  // the end begins
    EXPECT_TRUE(g->view().gameOver);
    EXPECT_TRUE(g->fade().wipe()->isVisible());
    EXPECT_EQ(qe::AudioPlayer::inst()->lastEffectName(), "QOV_blaster_BLAST_v3.ogg");
    // The frame that begins the end does not advance the fade, so the count of fade frames below
    // starts from exactly 0.
    EXPECT_EQ(g->fade().fadeAlpha(), 0.0f);

    // 255 / 192 s at 60 frames a second: the 80th frame of the fade reaches 255.
    const int fadeFrames = static_cast<int>(std::ceil(255.0 / 192.0 * 60.0));
    frames(fadeFrames - 1);
    EXPECT_EQ(runningLayer(), g);
    EXPECT_TRUE(g->fade().blackScreen()->isVisible());
    // After 79 frames the fade stands at 79 x 192 / 60 = 252.8, nearly black but short of 255, so
    // the game is still the running layer.
    EXPECT_GT(g->fade().blackScreen()->opacity(), 250);
    EXPECT_FALSE(host.has("QOVend()"));
    frames(1);
    auto* results = dynamic_cast<GameOverScene*>(runningLayer());
    ASSERT_NE(results, nullptr);
    // The results screen receives the totals restored above, which shows that nothing was paid or
    // lost during the fade.
    EXPECT_EQ(results->m_ullScore, 777u);
    EXPECT_EQ(results->m_uTags, 12u);
    EXPECT_EQ(results->m_uChain, 5u);
    EXPECT_TRUE(host.has("stopQOVMusic(T1_Layer0.ogg)"));
    EXPECT_TRUE(host.has("unloadQOVMusic(T1_Layer0.ogg)"));
    EXPECT_TRUE(host.has("QOVend()"));
}

}  // namespace
}  // namespace gt
