// Tagging, chains and the smash. Every tag scores at once and lengthens the
// chain; the ball coming home pays the chain again, times its length; the
// ball lost forfeits it; the smash on the beat pays it once more and
// destroys the tagged enemies.

#include <box2d/box2d.h>

#include <cstdio>

#include "config/GameGlobal.h"
#include "enemies/Enemy.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "entities/Ball.h"
#include "entities/Blaster.h"
#include "entities/PhysicsUnits.h"
#include "entities/PowerUp.h"
#include "entities/TextPopup.h"
#include "game/GameScene.h"
#include "results/ScoreText.h"
#include "text/GameText.h"

namespace qov {

namespace {
constexpr qe::Color3B kGreen{0, 255, 0};
}  // namespace

// Only creates the popup in m_sPopups and hands it back unplaced. A caller that wants several
// lines laid out together collects the results and passes them to m_popupStack in one call, as
// onBallHome does; addPopup is the form for a single line.
TextPopup* GameScene::showPopup(const qe::Point& at, const char* text, float duration, const qe::Color3B& colour,
                                float startScale, float endScale, float delay, int z, bool sink) {
    return m_sPopups.show(at, text, duration, colour, startScale, endScale, delay, z, sink);
}

void GameScene::addPopup(const qe::Point& at, const char* text, float duration, const qe::Color3B& colour,
                         float startScale, float endScale, float delay, int z, bool sink) {
    // The stack takes each popup together with the point it was asked for, so the same position
    // goes into both.
    const PopupStack::Line line{showPopup(at, text, duration, colour, startScale, endScale, delay, z, sink), at};
    m_popupStack.place({&line, 1});
}

// Runs after the contact walk has filled hitEnemies. An enemy whose hit() returns false is skipped
// whole: no score, no chain growth, no entry in the tagged set.
void GameScene::tagHitEnemies(const FrameEvents& events) {
    for (Enemy* enemy : events.hitEnemies) {
        if (!enemy->hit()) continue;

        // Tags the ball made while still tethered do not count towards
        // power-ups; nor does anything while the Bug Blaster fires.
        m_score.tag(enemy->m_uScore, m_powerUps.bugBlasterTime() == 0.0f);

        // An enemy without a sprite falls back to the origin. The tag has been counted by now, so
        // releaseIfDue sees a total that includes it.
        const qe::Point at = enemy->m_pSprite ? enemy->m_pSprite->position() : qe::Point();
        m_powerUps.releaseIfDue(m_score.powerUpTags(), toMetres(at));

        // A tagged enemy stays in enemies() as well; clearTagged later takes it out of both sets.
        m_playfield.tagged().insert(enemy);

        m_labels.showChain(m_score.chain());
    }
}

void GameScene::refreshCounters() {
    m_labels.showCounters(m_score.score(), m_score.tagTotal(), m_spawner.enemyTemplate().m_uUpgradeCountdown);
}

// Only sets flags for what follows: advance() reads ballLost to clear the weapons, and nearPowerUp
// to start the Bug Blaster.
void GameScene::onBallLost(FrameEvents& events) {
    m_labels.hideChain();
    m_playfield.blaster()->DockBall();

    if (m_score.chain() > 1 && m_playfield.ball()->m_pSprite) {
        const qe::Point ball = m_playfield.ball()->m_pSprite->position();
        // The text leans towards the middle of the screen. With a width of 480, a ball at x = 100
        // puts it at 140, and a ball at 300 puts it at 340 - 80 = 260.
        qe::Point at(ball.x + 40.0f, ball.y + 60.0f);
        if (ball.x > m_winSize.width * 0.5f) at.x -= 80.0f;
        addPopup(at, GameText::sharedManager()->GetText(TextId::ChainLost), 1.5f, qe::colors::kRed, 0.75f, 2.0f, 0.0f,
                 9, false);
    }

    // Must be asked here, because advance() clears the power-ups as soon as it handles ballLost.
    if (m_powerUps.anyNear(m_playfield.blaster()->m_pBody->GetWorldCenter())) events.nearPowerUp = true;

    // Comes after the popup test above, which still needs the chain's length.
    m_score.forfeit();
    events.ballLost = true;
}

void GameScene::onBallHome() {
    m_playfield.blaster()->BallHit();
    m_labels.hideChain();
    // Leaves before payHome, so the score object is untouched, though the label is already hidden.
    if (m_score.chain() <= 1) return;  // a chain of one is not paid

    GameGlobal& g = GameGlobal::inst();
    GameText* texts = GameText::sharedManager();
    const int n = m_score.chain();
    const int r1 = g.ComboRange1.m_iValue;
    const int r2 = g.ComboRange2.m_iValue;
    const int r3 = g.ComboRange3.m_iValue;
    const int r4 = g.ComboRange4.m_iValue;

    TextId textId;
    float secondDuration;
    // Each range includes its lower bound and excludes its upper one: with bounds 3 and 5, chains
    // of 3 and 4 land here and 5 goes to the next branch.
    if (n >= r1 && n < r2) {
        if (m_playfield.blaster()->m_fHitPoints < g.BlasterHitPoints.m_fValue) {
            qe::log("Awarding :%f points", static_cast<double>(g.ComboAward1.m_fValue));
            // The award goes in as a negative hit, and only while the hit points are below the
            // maximum.
            m_playfield.blaster()->ProjectileHit(-g.ComboAward1.m_fValue);
        }
        textId = TextId::GoodChain;
        secondDuration = 1.0f;
    } else if (n >= r2 && n < r3) {
        m_playfield.blaster()->awardHitpoint(g.ComboAward2.m_fValue);
        textId = TextId::GreatChain;
        secondDuration = 1.0f;
    } else if (n >= r3 && n < r4) {
        m_playfield.blaster()->awardHitpoint(g.ComboAward3.m_fValue);
        textId = TextId::SuperChain;
        secondDuration = 1.5f;
    } else if (n < r4) {
        // With ascending bounds only chains shorter than r1 get here; they are paid in points but
        // earn no hit points.
        textId = TextId::ChainPayout;
        secondDuration = 1.5f;
    } else {
        m_playfield.blaster()->awardHitpoint(g.ComboAward4.m_fValue);
        textId = TextId::MegaChain;
        secondDuration = 1.5f;
    }

    // Worked out before payHome for the popup text: 500 chain points at length 4 show 2000.
    const unsigned long long payout = m_score.chainPoints() * static_cast<unsigned long long>(n);
    const qe::Point centre(m_winSize.width * 0.5f, m_winSize.height * 0.5f);
    const qe::Point below(centre.x, centre.y - 30.0f);
    char text[160];
    std::snprintf(text, sizeof text, "%s x%u", texts->GetText(textId), static_cast<unsigned>(n));
    // Starts zeroed, so the third line has a null popup when the chain is shorter than r1; place()
    // receives all three entries either way.
    PopupStack::Line lines[3] = {};
    lines[0] = {showPopup(centre, text, 1.5f, qe::colors::kYellow, 1.2f, 0.2f, 0.0f, 9, true), centre};
    // Grouped as the score is, in the language's way.
    char digits[kScoreTextSize];
    formatScoreWithCommas(payout, digits, sizeof digits);
    std::snprintf(text, sizeof text, "(+%s %s)", digits, texts->GetText(TextId::Points));
    lines[1] = {showPopup(below, text, secondDuration, qe::colors::kYellow, 1.2f, 0.2f, 0.0f, 9, true), below};
    // Shares its position with the payout line and is delayed by 0.8.
    if (n >= r1)
        lines[2] = {showPopup(below, texts->GetText(TextId::HullRepaired), 1.5f, kGreen, 0.75f, 2.0f, 0.8f, 9, false),
                    below};
    m_popupStack.place(lines);

    m_score.payHome();
    m_labels.showScore(m_score.score(), false);
}

// The blast is optional: if the pool has none to give, the payout and the destruction still go
// ahead.
void GameScene::clearTagged() {
    if (qe::ParticleSystem* blast = m_blasts.take()) {
        if (m_playfield.blaster()->m_pSprite) blast->setPosition(m_playfield.blaster()->m_pSprite->position());
        // A burst: it leaves the tree once it has run out, to be taken again.
        blast->setAutoRemoveOnFinish(true);
        addChild(blast, 10);
    }

    // A payout of zero shows no popup and leaves the score label alone.
    if (const unsigned long long payout = m_score.paySmash()) {
        // One char larger than the formatter's buffer, to make room for the plus sign in front.
        char text[kScoreTextSize + 1];
        text[0] = '+';
        formatScoreWithCommas(payout, text + 1, kScoreTextSize);
        addPopup({m_winSize.width * 0.5f, m_winSize.height * 0.5f - 30.0f}, text, 1.0f, qe::colors::kWhite, 3.0f, 0.5f,
                 0.2f, 9, true);
        m_labels.showScore(m_score.score(), true);
    }

    // Each goes back to the pool once it has left both sets.
    EnemySet& tagged = m_playfield.tagged();
    int destroyed = 0;
    for (Enemy* enemy : tagged) {
        m_playfield.enemies().erase(enemy);
        if (enemy) enemy->destroy();
        destroyed += 1;
    }
    // Emptied only after the loop, which is still walking this set.
    tagged.clear();
    // The achievement needs exactly one enemy in the smash; none or several do not count.
    if (destroyed == 1) m_achievements.unlock(AchievementId::SmashSingleEnemy);
}

}  // namespace qov
