// Tagging, chains, the smash, power-ups and the Bug Blaster, driven through
// the scene's contact list.

#include "GameFixture.h"
#include "engine/AudioPlayer.h"
#include "engine/BitmapLabel.h"
#include "engine/Log.h"
#include "entities/BallManager.h"
#include "entities/LaserBlastWeapon.h"
#include "entities/LaserManager.h"
#include "entities/PowerUp.h"
#include "entities/Projectile.h"
#include "text/GameText.h"

using namespace qov;

namespace gt {
namespace {

// The unnamed namespace gives each test file its own copy of this helper, so equal names do not
// clash when the tests are linked.
const char* text(int id) { return GameText::sharedManager()->GetText(id); }

// Hits are produced by handing fixture pairs to the scene instead of steering the ball. Each test
// thus decides exactly who touches whom in which frame.
class ScoringTest : public GameFixture {
protected:
    // The ball hits each enemy in one frame.
    void tagWithBall(const std::vector<Enemy*>& enemies) {
        // The pairs are gathered first and delivered together, so the scene works them off in a
        // single frame. One frame for each enemy would let time and respawning run in between.
        std::vector<contactData> pairs;
        for (Enemy* enemy : enemies) pairs.push_back(ballWith(enemy));
        frameWithContacts(pairs);
    }
    unsigned long long enemyScore() const {
        // Widened to the type of the score, so that the products below are computed in 64 bits.
        return static_cast<unsigned long long>(GameGlobal::inst().EnemyScore.m_iValue);
    }
};

// A tag pays the enemy's score at once and adds it to the chain points; bringing the ball home
// pays chain points times chain. With 10,459 an enemy, three tags give 31,377, home adds 31,377 x
// 3 = 94,131, and the total is 125,508.
TEST_F(ScoringTest, ThreeTagsThenHomePaysTheChainTimesThree) {
    GameScene* g = newGame();
    freeBall();
    frames(1);
    const unsigned long long s = enemyScore();
    // Pairs come in either order.
    const std::vector<Enemy*> three = untagged(3);
    // The middle pair names the enemy first and the ball second, so the scene has to recognise the
    // two by what they are, not by their place in the pair.
    frameWithContacts(
        {ballWith(three[0]), {three[1]->m_pFixture, g->playfield().ball()->m_pFixture}, ballWith(three[2])});
    EXPECT_EQ(g->score().chain(), 3);
    EXPECT_EQ(g->score().chainPoints(), 3 * s);
    EXPECT_EQ(g->score().score(), 3 * s);
    EXPECT_EQ(g->score().tagTotal(), 3u);
    EXPECT_EQ(g->playfield().tagged().size(), 3u);
    EXPECT_TRUE(g->labels().chainLabel()->isVisible());
    EXPECT_EQ(g->labels().chainLabel()->string(), "x3");
    EXPECT_EQ(g->labels().tagTotalLabel()->string(), "3");
    EXPECT_EQ(g->labels().scoreLabel()->string(), "31,377");
    EXPECT_EQ(qe::AudioPlayer::inst()->lastEffectName(), "T1_Tag.ogg");
    // The time since the last hit is set back in the very frame of the hit.
    EXPECT_EQ(g->view().sinceHit, 0.0f);

    frameWithContacts({{g->playfield().ball()->m_pFixture, g->playfield().blaster()->m_pFixture}});
    EXPECT_EQ(g->score().score(), 3 * s + 3 * s * 3);
    EXPECT_EQ(g->score().chain(), 0);
    EXPECT_EQ(g->score().chainPoints(), 0u);
    // The best chain is recorded when a chain is paid out, not while it grows.
    EXPECT_EQ(g->score().bestChain(), 3u);
    EXPECT_FALSE(g->labels().chainLabel()->isVisible());
    EXPECT_TRUE(hasPopup(std::string(text(77)) + " x3"));
    EXPECT_TRUE(hasPopup("(+94,131 " + std::string(text(79)) + ")"));
    EXPECT_FALSE(hasPopup(text(78)));  // below the first range: no repair line
    EXPECT_EQ(g->labels().scoreLabel()->string(), "125,508");

    // Resting on the Blaster again pays nothing more.
    frameWithContacts({ballHome()});
    // The first contact set chain and chain points to 0, so a ball that stays in touch with the
    // Blaster cannot be paid again frame after frame.
    EXPECT_EQ(g->score().score(), 3 * s + 3 * s * 3);
}

// A chain counts from two tags on. A single tag keeps its own score, but brings no payout, no
// message and no best chain, whether the ball comes home or is lost.
TEST_F(ScoringTest, AChainOfOneIsNeitherPaidNorReportedLost) {
    GameScene* g = newGame();
    freeBall();
    tagWithBall(untagged(1));
    frameWithContacts({ballHome()});
    EXPECT_EQ(g->score().score(), enemyScore());
    EXPECT_TRUE(g->m_sPopups.empty());
    EXPECT_EQ(g->score().bestChain(), 0u);
    frameWithContacts({ballLost()});
    EXPECT_TRUE(g->m_sPopups.empty());
    // The chain is still set to 0 on the loss, although no message says so.
    EXPECT_EQ(g->score().chain(), 0);
}

TEST_F(ScoringTest, AChainOfTenHealsTheBlaster) {
    GameScene* g = newGame();
    freeBall();
    frames(1);
    // Below full strength, so that the point gained is visible: 3 + 1 = 4.
    g->playfield().blaster()->m_fHitPoints = 3.0f;
    tagWithBall(untagged(10));
    ASSERT_EQ(g->score().chain(), 10);
    // The capture is created right before the catch, so the line it finds belongs to this payout.
    qt::LogCapture log;
    frameWithContacts({ballHome()});
    EXPECT_FLOAT_EQ(g->playfield().blaster()->m_fHitPoints, 4.0f);
    EXPECT_TRUE(log.contains("Awarding :1.000000 points"));
    EXPECT_TRUE(hasPopup(std::string(text(73)) + " x10"));
    EXPECT_TRUE(hasPopup(text(78)));
    EXPECT_EQ(g->score().bestChain(), 10u);
}

TEST_F(ScoringTest, PayoutRangesPickTheirTexts) {
    struct Case {
        int chain;
        int text;
        float heal;  // from 2.0 hit points
    };
    // The chains probe the edges of the ranges: 9 is the last without repair, 19 still has the
    // text of 10, and 20 begins the next. From 10 on the repair is one hit point, however long the
    // chain.
    const Case cases[] = {{9, 77, 0.0f}, {19, 73, 1.0f}, {20, 74, 1.0f}, {35, 75, 1.0f}, {40, 76, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chain);
        GameScene* g = newGame();
        freeBall();
        frames(1);
        g->playfield().blaster()->m_fHitPoints = 2.0f;
        // Restoring the totals sets up a chain of 40 without tagging 40 enemies. With 100 chain
        // points the payout is easy to follow: a chain of 9 pays 900.
        ChainScore::Totals totals;
        totals.chain = c.chain;
        totals.chainPoints = 100;
        g->score().restore(totals);
        frameWithContacts({ballHome()});
        EXPECT_TRUE(hasPopup(std::string(text(c.text)) + " x" + std::to_string(c.chain)));
        EXPECT_FLOAT_EQ(g->playfield().blaster()->m_fHitPoints, 2.0f + c.heal);
        EXPECT_EQ(g->score().score(), 100u * static_cast<unsigned>(c.chain));
    }
}

TEST_F(ScoringTest, LosingTheBallForfeitsTheChainAndDocksIt) {
    GameScene* g = newGame();
    freeBall();
    frames(5);
    // The ball has to be free here, or the joint found after the loss would prove nothing about
    // the docking.
    ASSERT_EQ(g->playfield().blaster()->m_pBallJoint, nullptr);
    tagWithBall(untagged(2));
    const unsigned long long score = g->score().score();
    // Touching the world's bounds is what counts as losing the ball.
    frameWithContacts({{g->playfield().ball()->m_pFixture, g->playfield().worldBounds()->m_pFixture}});
    EXPECT_EQ(g->score().chain(), 0);
    EXPECT_EQ(g->score().chainPoints(), 0u);
    EXPECT_EQ(g->score().powerUpTags(), 0);
    // What the tags paid at once is kept; the loss costs just the multiplied payout.
    EXPECT_EQ(g->score().score(), score);
    EXPECT_NE(g->playfield().blaster()->m_pBallJoint, nullptr);
    EXPECT_FALSE(g->labels().chainLabel()->isVisible());
    EXPECT_TRUE(hasPopup(text(72)));
    // The tagged enemies still wait for the smash.
    EXPECT_EQ(g->playfield().tagged().size(), 2u);
}

TEST_F(ScoringTest, AnEnemyStruckByBallAndWeaponInOneFrameIsHitOnce) {
    GameScene* g = newGame();
    freeBall();
    Enemy* enemy = untagged(1)[0];
    g->playfield().laserManager(0)->Fire();
    frames(8);
    // A bolt in flight.
    Weapon* bolt = nullptr;
    // Box2D's list holds all bodies of the world, disabled ones too. The walk therefore wants an
    // entity whose body is enabled and whose fixture is in the player weapon category before it
    // casts to Weapon, and stops at the first match.
    for (b2Body* body = g->playfield().world()->GetBodyList(); body && !bolt; body = body->GetNext()) {
        auto* entity = PhysicsEntity::fromBody(body);
        if (entity && body->IsEnabled() && hasCategory(entity->m_pFixture, kCat_Player_Weapon))
            bolt = static_cast<Weapon*>(entity);
    }
    ASSERT_NE(bolt, nullptr);
    // Both pairs name the same enemy. Worked off separately, they would make two tags and a chain
    // of 2.
    frameWithContacts({ballWith(enemy), {bolt->m_pFixture, enemy->m_pFixture}});
    EXPECT_EQ(g->score().tagTotal(), 1u);
    EXPECT_EQ(g->score().chain(), 1);
    // A weapon's tag sound is requested here and played on a quarter beat, unlike the ball's,
    // which is heard in the frame of the hit. The request is made although the ball struck the
    // enemy too.
    EXPECT_TRUE(g->music().tagSoundPending());
    // The bolt went back to its pool.
    EXPECT_FALSE(bolt->m_bActive);
}

// The chain counter stands centred 30 points in from the right edge; a
// long chain moves it left just enough to keep the HUD's 16 points.
TEST_F(ScoringTest, ALongChainsCounterKeepsTheHudsMargin) {
    GameScene* g = newGame();
    freeBall();
    frames(1);
    const float w = g->view().winSize.width;
    const qe::BitmapLabel* counter = g->labels().chainLabel();
    tagWithBall(untagged(1));
    ASSERT_EQ(counter->string(), "x1");
    EXPECT_FLOAT_EQ(counter->position().x, w - 30.0f);
    ChainScore::Totals totals;
    // One short of the length wanted: the tag below raises the chain to 12345, and that tag makes
    // the label refresh.
    totals.chain = 12344;
    totals.chainPoints = 1;
    g->score().restore(totals);
    tagWithBall(untagged(1));
    ASSERT_EQ(counter->string(), "x12345");
    // Centre plus half the drawn width is the right edge, which may reach 480 - 16 = 464. From the
    // usual centre at 450 that leaves 14 points, so a counter wider than 28 has to move left.
    EXPECT_LE(counter->position().x + counter->contentSize().width * counter->scaleX() * 0.5f, w - 16.0f + 0.01f);
    EXPECT_LT(counter->position().x, w - 30.0f);
}

TEST_F(ScoringTest, TheSmashOnBeatTwelvePaysChainTimesChainPoints) {
    GameScene* g = newGame();
    freeBall();
    tagWithBall(untagged(1));
    const unsigned long long s = enemyScore();
    ASSERT_EQ(g->score().score(), s);
    // Kept to look the enemy up after the smash. By then just the address is compared, and the
    // object is not touched again.
    Enemy* tagged = *g->playfield().tagged().begin();
    const std::size_t field = g->playfield().enemies().size();
    // Sets the counter to the smash beat and calls the beat handler directly, so no frame runs in
    // between and nothing is respawned before the counts below.
    g->music().setBeat(12);
    g->backgroundMusicManager();
    // Chain 1 times chain points 10,459 adds another 10,459, which makes 20,918. The score label
    // shows that total with a plus, the message shows the gain alone.
    EXPECT_EQ(g->score().score(), s + 1 * s);
    EXPECT_TRUE(g->playfield().tagged().empty());
    EXPECT_EQ(g->playfield().enemies().size(), field - 1);
    EXPECT_EQ(g->playfield().enemies().count(tagged), 0u);
    EXPECT_EQ(g->labels().scoreLabel()->string(), "+20,918");
    EXPECT_TRUE(hasPopup("+10,459"));
    EXPECT_EQ(qe::AudioPlayer::inst()->lastEffectName(), "T1_Explosion.ogg");
    // The chain goes on.
    EXPECT_EQ(g->score().chain(), 1);
    EXPECT_EQ(std::count(host.unlocks.begin(), host.unlocks.end(), achievementId("Smash single enemy")), 1);

    // Two at once is not a single: no second unlock either way.
    host.unlocks.clear();
    // An entry already unlocked is not reported again. Without this reset the empty list below
    // would prove nothing about a smash of two.
    for (auto& entry : Achievements::inst().m_aEntries) entry.m_bUnlocked = false;
    tagWithBall(untagged(2));
    // The second smash of the loop comes 16 beats after the first, at 12 + 16 = 28.
    g->music().setBeat(28);
    g->backgroundMusicManager();
    EXPECT_TRUE(g->playfield().tagged().empty());
    EXPECT_TRUE(host.unlocks.empty());
    // The next refresh shows the score without the plus.
    tagWithBall(untagged(1));
    EXPECT_EQ(g->labels().scoreLabel()->string().front(), '1');
}

TEST_F(ScoringTest, ASmashWithNoChainPaysNothingButStillDestroys) {
    GameScene* g = newGame();
    freeBall();
    tagWithBall(untagged(2));
    // The loss sets the chain to 0 but leaves both enemies tagged, so the smash finds targets
    // while its product is 0.
    frameWithContacts({ballLost()});
    const unsigned long long score = g->score().score();
    g->music().setBeat(12);
    g->backgroundMusicManager();
    EXPECT_EQ(g->score().score(), score);
    EXPECT_TRUE(g->playfield().tagged().empty());
}

TEST_F(ScoringTest, NoSmashWhenTheLoopIsTooShortToReachIt) {
    // A loop of 12 beats counts from 0 to 11, so the smash beat 12 is never reached. The value is
    // set before the game is built.
    GameGlobal::inst().BgAudioLoopBeats.m_iValue = 12;
    GameScene* g = newGame();
    freeBall();
    tagWithBall(untagged(1));
    // 40 calls go round the loop of 12 more than three times.
    for (int i = 0; i < 40; ++i) g->backgroundMusicManager();
    EXPECT_EQ(g->playfield().tagged().size(), 1u);
}

TEST_F(ScoringTest, RespawningKeepsTheFieldFullOfUntaggedEnemies) {
    GameScene* g = newGame();
    const int max = GameGlobal::inst().MaxEnemies.m_iValue;
    freeBall();
    for (int round = 0; round < 3; ++round) {
        tagWithBall(untagged(4));
        // Tagged enemies do not count towards the limit, so each tag makes room for a new enemy in
        // the same frame. After three rounds of four, the field holds the maximum plus 12 tagged
        // ones.
        EXPECT_EQ(static_cast<int>(g->playfield().enemies().size() - g->playfield().tagged().size()), max);
    }
    EXPECT_EQ(g->playfield().tagged().size(), 12u);
}

TEST_F(ScoringTest, TagCountsReleaseThePowerUpsInOrderUntilTheBallIsLost) {
    GameGlobal& tuning = GameGlobal::inst();
    // Low thresholds of 1, 2, 4, 5 and 7 tags replace the usual ones, so ten tags run through all
    // five. They are set before newGame so that the game is built with them.
    tuning.kPowerUp1.m_iValue = 1;
    tuning.kPowerUp2.m_iValue = 2;
    tuning.kPowerUp3.m_iValue = 4;
    tuning.kPowerUp4.m_iValue = 5;
    tuning.kPowerUp5.m_iValue = 7;
    GameScene* g = newGame();
    // Power-ups are released where the enemy was: let the field come down
    // below the top edge first.
    frames(150);
    freeBall();
    // The number of power-ups released after each tag. The counts 3 and 6 are no thresholds, so
    // the number stands still there, and after the fifth release at 7 tags it stays at 5.
    const int released[] = {1, 2, 2, 3, 4, 4, 5, 5, 5, 5};
    for (int tags = 1; tags <= 10; ++tags) {
        SCOPED_TRACE(tags);
        tagWithBall(onField(1));
        EXPECT_EQ(g->score().powerUpTags(), tags);
        // nextPowerUp is both the index of the one to come and the number already out, which is
        // why the types below it have to be active.
        EXPECT_EQ(g->powerUps().nextPowerUp(), released[tags - 1]);
        for (int type = 0; type < 5; ++type)
            EXPECT_EQ(g->powerUps().powerUps()[type]->m_bActive, type < released[tags - 1]);
    }
    frameWithContacts({ballLost()});
    // Losing the ball calls back those already falling and starts the order again. The next tag
    // therefore meets the threshold of 1 and releases type 0 once more.
    EXPECT_EQ(g->powerUps().nextPowerUp(), 0);
    for (PowerUp* p : g->powerUps().powerUps()) EXPECT_FALSE(p->m_bActive);
    freeBall();
    tagWithBall(onField(1));
    EXPECT_TRUE(g->powerUps().powerUps()[0]->m_bActive);
    EXPECT_EQ(g->powerUps().nextPowerUp(), 1);
}

// Two enemies are struck in one frame with a threshold of 2, so the power-up marks the place of
// the second one worked off. That makes the order visible in the position.
TEST_F(ScoringTest, EnemiesStruckInOneFrameAreWorkedOffInTheOrderTheyWereMadeWhateverTheirAddresses) {
    GameGlobal& tuning = GameGlobal::inst();
    tuning.kPowerUp1.m_iValue = 2;
    GameScene* g = newGame();
    frames(150);
    freeBall();
    // Smash a few, so that ships made since take their memory (their slots
    // of the pool): then some newer ship has a lower address than an older
    // one. No top-up comes between the tags and the smash, so the new ships
    // are all made after it.
    const float interval = tuning.RespawnInterval.m_fValue;
    // A pause of a million seconds between top-ups keeps new enemies from being made before the
    // smash has freed the old ones.
    tuning.RespawnInterval.m_fValue = 1e6f;
    tagWithBall(onField(6));
    g->music().setBeat(12);
    g->backgroundMusicManager();
    ASSERT_TRUE(g->playfield().tagged().empty());
    tuning.RespawnInterval.m_fValue = interval;
    g->respawnEnemies();
    frames(150);
    // The six tags above also counted towards the power-ups. Losing the ball sets that count to 0
    // and parks what was released, so the test starts from nothing.
    frameWithContacts({ballLost()});
    Enemy *older = nullptr, *newer = nullptr;
    // Searches for a pair in which the later serial has the lower address. std::less gives
    // pointers a total order, which a plain < does not promise for separate objects. With several
    // matches the last one found is used.
    for (Enemy* a : onField(50))
        for (Enemy* b : onField(50))
            if (a->m_uSerial < b->m_uSerial && std::less<Enemy*>()(b, a)) older = a, newer = b;
    // Without such a pair, address order and creation order agree and the test could not tell them
    // apart, so it is skipped instead of passing emptily.
    if (!older) GTEST_SKIP() << "the heap gave every new ship a higher address";
    freeBall();
    ASSERT_EQ(g->score().powerUpTags(), 0);
    // Both in one frame: the second worked off reaches the threshold, and
    // the power-up appears where it was.
    const b2Vec2 at = toMetres(newer->m_pSprite->position());
    // Both places are stored before the hit, in metres, because the power-up's body reports metres
    // while the sprites stand in points.
    const b2Vec2 olderAt = toMetres(older->m_pSprite->position());
    // The newer enemy comes first in the list and also has the lower address. Working by list
    // order or by address would end on the older one; only the order of creation ends on the
    // newer.
    tagWithBall({newer, older});
    ASSERT_TRUE(g->powerUps().powerUps()[0]->m_bActive);
    // Where the newer one was, not the older: the power-up has had the
    // frame's step to move, so nearer to the one, not exactly on it.
    const b2Vec2 got = g->powerUps().powerUps()[0]->m_pBody->GetPosition();
    EXPECT_LT((got - at).Length(), (got - olderAt).Length());
    EXPECT_LT((got - at).Length(), 0.1f);
}

TEST_F(ScoringTest, TagsOnTheTetherDoNotCountTowardsPowerUps) {
    GameScene* g = newGame();
    ASSERT_NE(g->playfield().blaster()->m_pBallJoint, nullptr);
    tagWithBall(untagged(2));
    // With the ball still joined to the Blaster, tags build the chain as usual but leave the
    // power-up count at 0.
    EXPECT_EQ(g->score().chain(), 2);
    EXPECT_EQ(g->score().powerUpTags(), 0);
    EXPECT_EQ(g->score().tetherTags(), 0);
}

// --- Pick-ups

TEST_F(ScoringTest, EachPickUpFiresItsWeaponAndUnlocksOnce) {
    struct Case {
        int type;
        const char* achievement;
        int text;
        const char* voice;
    };
    // One row for each type, with the achievement it unlocks, the number of its message and the
    // voice played.
    const Case cases[] = {
        {0, "Zapper", 67, "Zapper_voc.ogg"},
        {1, "Mox Zapper", 68, "Mox-Zapper_voc.ogg"},
        {2, "Phaser", 69, "Phaser_voc.ogg"},
        {3, "Master Blaster", 70, "Master-Blaster_voc.ogg"},
        {4, "Ghost Blaster", 80, "Ghost_Blaster_voc.ogg"},
    };
    // One game serves all the cases, because "All Weapons" needs the five pick-ups within the same
    // game.
    GameScene* g = newGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.achievement);
        PowerUp* p = g->powerUps().powerUps()[c.type];
        // The second round repeats the pick-up: message and voice come again, while the unlock
        // count has to stay at 1.
        for (int round = 0; round < 2; ++round) {
            // An activated power-up enters the world at the end of the frame's step, so one frame
            // passes before the contact is reported.
            p->SetActive(true, b2Vec2(3, 8));
            frames(1);
            frameWithContacts({{g->playfield().blaster()->m_pFixture, p->m_pFixture}});
            EXPECT_FALSE(p->m_bActive);  // spent after the walk
            EXPECT_TRUE(g->powerUps().collected(c.type));
            EXPECT_TRUE(g->powerUps().icon(c.type)->isVisible());
            EXPECT_TRUE(hasPopup(text(c.text)));
            EXPECT_EQ(qe::AudioPlayer::inst()->lastEffectName(), c.voice);
            EXPECT_EQ(std::count(host.unlocks.begin(), host.unlocks.end(), achievementId(c.achievement)), 1);
        }
        // Types 0 and 1 share laser manager 0, and type 1 is told apart by its short interval of
        // 0.005. Types 2 and 3 use managers 1 and 2, and type 4 fires through the ball manager.
        switch (c.type) {
            case 0: EXPECT_TRUE(g->playfield().laserManager(0)->IsFireing()); break;
            case 1:
                EXPECT_TRUE(g->playfield().laserManager(0)->IsFireing());
                EXPECT_FLOAT_EQ(g->playfield().laserManager(0)->m_fInterval, 0.005f);
                break;
            case 2:
            case 3: EXPECT_TRUE(g->playfield().laserManager(c.type - 1)->IsFireing()); break;
            case 4: EXPECT_TRUE(g->playfield().ballManager()->IsFireing()); break;
        }
    }
    // All five: "All Weapons" on the next frame.
    frames(1);
    EXPECT_EQ(std::count(host.unlocks.begin(), host.unlocks.end(), achievementId("All Weapons")), 1);
}

TEST_F(ScoringTest, LosingTheBallNearAPowerUpStartsTheBugBlaster) {
    GameScene* g = newGame();
    freeBall();
    frames(2);
    // One weapon is already firing when the Bug Blaster begins, so the loop below also covers a
    // manager that has to be taken over in mid-fire.
    g->playfield().laserManager(1)->Fire();
    const float fireTime = GameGlobal::inst().BugBlaster_Fire_Time.m_fValue;
    // A falling power-up right over the Blaster (it enters the world at the
    // end of this frame's step, so it cannot be picked up first).
    PowerUp* p = g->powerUps().powerUps()[2];
    p->SetActive(true, g->playfield().blaster()->m_pBody->GetWorldCenter() + b2Vec2(0.1f, 0.1f));
    frameWithContacts({ballLost()});
    EXPECT_FALSE(p->m_bActive);
    // The countdown already runs in the frame that starts it, so one frame's time is gone when the
    // test looks.
    EXPECT_FLOAT_EQ(g->powerUps().bugBlasterTime(), fireTime - kDt);
    EXPECT_TRUE(g->playfield().blaster()->m_bInvulnerable);
    EXPECT_TRUE(g->playfield().blaster()->m_bLaunchLocked);
    for (LaserManager* lasers : g->playfield().laserManagers()) {
        EXPECT_TRUE(lasers->IsFireing());
        EXPECT_FALSE(lasers->m_bEndless);
    }
    EXPECT_FALSE(g->playfield().ballManager()->IsFireing());
    EXPECT_TRUE(g->labels().bugBlasterLabel()->isVisible());
    // The label cuts off the fraction. A time of 10 s, for example, stands at 9.98 after the first
    // frame and reads 9. The expected value holds for a whole number of seconds.
    EXPECT_EQ(g->labels().bugBlasterLabel()->string(), std::to_string(static_cast<int>(fireTime) - 1));
    EXPECT_TRUE(hasPopup(text(85)));
    EXPECT_EQ(qe::AudioPlayer::inst()->lastEffectName(), "Bug-Blaster_voc.ogg");
    EXPECT_EQ(std::count(host.unlocks.begin(), host.unlocks.end(), achievementId("Bug Blaster")), 1);

    // The launch is locked meanwhile.
    freeBall();
    // The joint is still there after the attempt, so the lock on launching held.
    EXPECT_NE(g->playfield().blaster()->m_pBallJoint, nullptr);
    // Tags do not feed the power-up counter (a rammer: the shield takes the hit).
    Enemy* rammer = untagged(1)[0];
    frameWithContacts({{g->playfield().blaster()->m_pHitFixture, rammer->m_pFixture}});
    EXPECT_TRUE(rammer->m_bTagged);
    EXPECT_EQ(g->score().powerUpTags(), 0);
    // The ram tags the enemy as usual but costs no hit points, since the Blaster is invulnerable
    // for the time being.
    EXPECT_FLOAT_EQ(g->playfield().blaster()->m_fHitPoints, GameGlobal::inst().BlasterHitPoints.m_fValue);

    // A pick-up ends the countdown; the lasers are not told.
    PowerUp* q = g->powerUps().powerUps()[0];
    q->SetActive(true, b2Vec2(3, 8));
    frames(1);
    frameWithContacts({{g->playfield().blaster()->m_pFixture, q->m_pFixture}});
    EXPECT_EQ(g->powerUps().bugBlasterTime(), 0.0f);
    // The pick-up sets the time to 0 at once; the label follows in the next frame.
    frames(1);
    EXPECT_FALSE(g->labels().bugBlasterLabel()->isVisible());
    EXPECT_TRUE(g->playfield().laserManager(1)->IsFireing());
    EXPECT_TRUE(g->playfield().laserManager(2)->IsFireing());
}

TEST_F(ScoringTest, TheBugBlasterCountsDownToZero) {
    // Shortened so that 70 frames, 1.17 s, are enough to run past the end.
    GameGlobal::inst().BugBlaster_Fire_Time.m_fValue = 1.0f;
    GameScene* g = newGame();
    freeBall();
    PowerUp* p = g->powerUps().powerUps()[0];
    p->SetActive(true, g->playfield().blaster()->m_pBody->GetWorldCenter());
    frameWithContacts({ballLost()});
    ASSERT_GT(g->powerUps().bugBlasterTime(), 0.0f);
    frames(70);
    // An exact comparison: the time has to stop at 0 and not run on below it.
    EXPECT_EQ(g->powerUps().bugBlasterTime(), 0.0f);
    EXPECT_FALSE(g->labels().bugBlasterLabel()->isVisible());
}

// --- Damage

TEST_F(ScoringTest, BulletsAndRammingEnemiesDamageTheBlasterWithWarnings) {
    GameScene* g = newGame();
    // An enemy ramming: one hit point, a tag, the pending tag sound.
    Enemy* rammer = untagged(1)[0];
    // The ram is reported on the Blaster's hit fixture, the one that takes damage. Pick-ups and
    // the returning ball are reported on m_pFixture instead.
    frameWithContacts({{g->playfield().blaster()->m_pHitFixture, rammer->m_pFixture}});
    EXPECT_FLOAT_EQ(g->playfield().blaster()->m_fHitPoints, 4.0f);
    EXPECT_TRUE(rammer->m_bTagged);
    EXPECT_TRUE(g->music().tagSoundPending());
    EXPECT_TRUE(g->m_sPopups.empty());  // 4 is above both warning levels

    // Two seconds of shield, then a bullet of 2 takes it to 2: the warning.
    frames(130);
    auto* bullet = new Projectile(g->playfield().world(), g, "WHITE_8X8_ENMY_BULLET.png");
    // 4 hit points less 2 leave 2, low enough for both warning texts checked below.
    bullet->m_fDamage = 2.0f;
    bullet->m_vTarget = b2Vec2(7.5f, 2.5f);
    bullet->launch({240, 200});
    frameWithContacts({{bullet->m_pFixture, g->playfield().blaster()->m_pHitFixture}});
    EXPECT_FLOAT_EQ(g->playfield().blaster()->m_fHitPoints, 2.0f);
    EXPECT_TRUE(hasPopup(text(83)));
    EXPECT_TRUE(hasPopup(text(84)));
    EXPECT_TRUE(bullet->isIdle());  // put back to sleep
}

// --- The messages in the middle of the field stay readable

struct PopupBox {
    // One message on screen: its text, for the failure report, and the box it covers in view
    // points.
    std::string text;
    qe::Rect box;
};

// What the player sees of the floating messages now: the labels showing.
std::vector<PopupBox> visiblePopups(const GameScene& g) {
    std::vector<PopupBox> seen;
    for (TextPopup* popup : g.m_sPopups) {
        const qe::BitmapLabel* label = popup->m_pLabel.get();
        // Labels that are hidden, fully transparent or empty cannot cover anything, so they are
        // left out.
        if (!label || !label->isVisible() || label->opacity() == 0 || label->string().empty()) continue;
        const qe::Size size = label->contentSize();
        const float w = size.width * label->scale();
        const float h = size.height * label->scale();
        // A label's position is its centre, so half the scaled size is taken off to get the lower
        // left corner. A label 100 wide at x = 240 reaches from 190 to 290.
        seen.push_back({label->string(), {label->position().x - w / 2, label->position().y - h / 2, w, h}});
    }
    return seen;
}

// Every line of a payout, of a smash that lands on it and of a chain lost
// near a corner keeps inside the view and off every other line, frame by
// frame, in every language, with the largest chains and numbers.
TEST_F(ScoringTest, PayoutLinesNeitherCoverEachOtherNorLeaveTheView) {
    const struct {
        const char* what;
        const char* language;
        int chain;
        unsigned long long chainPoints;
        bool smash;      // the beat smashes right after the catch
        bool again;      // a second catch 0.3 s after the first
        qe::Point ball;  // where the ball is lost first (none: x < 0)
    } cases[] = {
        {"short chain", "GameText_en.txt", 3, 31377, false, false, {-1, 0}},
        {"repair line", "GameText_ge.txt", 12, 726656, false, false, {-1, 0}},
        {"mega chain, huge payout", "GameText_fr.txt", 45, 18446744073709ULL, false, false, {-1, 0}},
        {"longest number", "GameText_sp.txt", 99, 186328227239550ULL, true, false, {-1, 0}},
        {"smash on the catch", "GameText_ko.txt", 20, 5000000, true, false, {-1, 0}},
        {"two catches", "GameText_ch.txt", 8, 90000, false, true, {-1, 0}},
        {"chain lost in the top left", "GameText_it.txt", 30, 120000, true, true, {4, 316}},
        {"chain lost in the top right", "GameText_en.txt", 30, 120000, false, true, {476, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        *GameText::sharedManager() = GameText();
        // The line above empties the shared table first, so no text of the previous language can
        // linger. The new game is built after this and takes its labels from the new language.
        ASSERT_TRUE(GameText::sharedManager()->readLanguageFile(c.language));
        GameScene* g = newGame();
        freeBall();
        frames(1);
        ChainScore::Totals totals;
        totals.chain = c.chain;
        totals.chainPoints = c.chainPoints;
        if (c.ball.x >= 0.0f) {
            g->score().restore(totals);
            // Moves the ball's picture into the corner, so that the message about the lost chain
            // has to appear close to the edges of the view.
            g->playfield().ball()->m_pSprite->setPosition(c.ball);
            frameWithContacts({ballLost()});
            freeBall();
        }
        // A loss has just set the chain to 0, so the totals are put back to give the catch
        // something to pay.
        g->score().restore(totals);
        frameWithContacts({ballHome()});
        if (c.smash) {
            // The catch used up the chain, so it is restored once more. The tag then gives the
            // smash on beat 12 a target while the payout lines are still on screen.
            g->score().restore(totals);
            tagWithBall(untagged(1));
            g->music().setBeat(12);
            g->backgroundMusicManager();
        }
        int seenLines = 0;
        for (int frame = 0; frame < 120; ++frame) {
            // Frame 18 is 0.3 s after the catch. frameWithContacts runs a frame of its own, hence
            // the else, or this round would advance by two.
            if (c.again && frame == 18) {
                g->score().restore(totals);
                frameWithContacts({ballHome()});
            } else {
                frames(1);
            }
            const std::vector<PopupBox> seen = visiblePopups(*g);
            seenLines = std::max(seenLines, static_cast<int>(seen.size()));
            for (std::size_t i = 0; i < seen.size(); ++i) {
                // The messages may use the view less 8 points on each side, which is 8 to 472
                // across and 8 to 312 up. The 0.01 allows for rounding.
                const qe::Rect& a = seen[i].box;
                EXPECT_GE(a.minX(), 8.0f - 0.01f) << seen[i].text << " frame " << frame;
                EXPECT_LE(a.maxX(), 472.0f + 0.01f) << seen[i].text << " frame " << frame;
                EXPECT_GE(a.minY(), 8.0f - 0.01f) << seen[i].text << " frame " << frame;
                EXPECT_LE(a.maxY(), 312.0f + 0.01f) << seen[i].text << " frame " << frame;
                // Starting at i + 1 compares each pair once and no line with itself.
                for (std::size_t j = i + 1; j < seen.size(); ++j) {
                    const qe::Rect& b = seen[j].box;
                    const bool cover =
                        a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
                    EXPECT_FALSE(cover) << seen[i].text << " covers " << seen[j].text << " at frame " << frame;
                }
            }
        }
        // With nothing on screen the loops above would check nothing and still pass, so at least
        // two lines must have been visible together at some time.
        EXPECT_GE(seenLines, 2) << "the payout showed its lines";
    }
    *GameText::sharedManager() = GameText();
    // The text table is shared by the whole test program, so English is loaded again for the tests
    // that follow.
    GameText::sharedManager()->readLanguageFile("GameText_en.txt");
}

}  // namespace
}  // namespace gt
