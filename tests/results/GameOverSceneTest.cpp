/*
 * Checks how a score is grouped into text, entered in the high-score table, sent to the online
 * service and shown on the game-over and high-score screens. Opening the game-over scene records
 * and reports at once, but its lines and buttons arrive over the following frames: service calls
 * can be read straight after open(), final places and taps need settle(). Table, store, texts and
 * rating counters are shared by the process, so tests set them before a scene opens.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "config/GameGlobal.h"
#include "config/Highscores.h"
#include "config/SettingsKeys.h"
#include "engine/AudioPlayer.h"
#include "engine/Resources.h"
#include "frontend/LoadingScene.h"
#include "frontend/MainMenuScene.h"
#include "frontend/ScreenTestKit.h"
#include "game/GameScene.h"
#include "results/Achievements.h"
#include "results/GameOverScene.h"
#include "results/HighscoresScene.h"
#include "results/ScoreText.h"
#include "text/GameText.h"

using namespace qov;

namespace {

// A table kept from earlier games: in the store, as the game reads it.
void storeTable(const std::vector<unsigned long long>& scores) {
    // Places count from 1 and the list from 0, so scores needs kNumHighscores entries. A 0 writes
    // no key and also leaves an older one in place; only a fresh store has none.
    for (int place = 1; place <= Highscores::kNumHighscores; ++place)
        if (const unsigned long long score = scores[static_cast<size_t>(place) - 1])
            qe::StoredSettings::inst()->setStringForKey(highscoreKey(place), std::to_string(score));
    Highscores::inst().m_lScores = scores;
}

// The language files come from the game's assets.
struct ScoreText : ::testing::Test {
    static void SetUpTestSuite() {
        if (qe::Resources::inst().searchPaths().empty()) qe::Resources::inst().useDefaultSearchPaths("");
    }
};

TEST_F(ScoreText, CommasGoBeforeEveryGroupOfThreeFromTheRight) {
    *GameText::sharedManager() = GameText();
    ASSERT_TRUE(GameText::sharedManager()->readLanguageFile("GameText_en.txt"));
    struct Case {
        unsigned long long score;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {4321, "4,321"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {5000000000000ULL, "5,000,000,000,000"},
        {18446744073709551615ULL, "18,446,744,073,709,551,615"},
    };
    for (const Case& c : cases) EXPECT_EQ(scoreWithCommas(c.score), c.text) << c.score;
    char small[6];
    // Six bytes hold five characters and the terminator. The result is the length written, 5, not
    // the 9 of the full text.
    EXPECT_EQ(formatScoreWithCommas(1234567, small, sizeof small), 5u);
    EXPECT_STREQ(small, "1,234");  // cut, but terminated
    EXPECT_EQ(formatScoreWithCommas(1, small, 0), 0u);
}

// Each language groups the digits as it writes them; a language that
// cannot be read keeps the grouping of the one before.
TEST_F(ScoreText, DigitsAreGroupedAsTheChosenLanguageWritesThem) {
    // The French text is split because a hex escape swallows all hex digits after it: the 234
    // would become part of \xA0. Its separator is a no-break space, two bytes in UTF-8.
    const struct {
        const char* file;
        const char* text;
    } cases[] = {
        {"GameText_en.txt", "1,234,567"},
        {"GameText_ge.txt", "1.234.567"},
        {"GameText_it.txt", "1.234.567"},
        {"GameText_sp.txt", "1.234.567"},
        {"GameText_fr.txt",
         "1\xC2\xA0"
         "234\xC2\xA0"
         "567"},
        {"GameText_ko.txt", "1,234,567"},
        {"GameText_ch.txt", "1,234,567"},
    };
    // Each round starts from a new GameText, so a separator left by the previous language cannot
    // hide a failure.
    for (const auto& c : cases) {
        *GameText::sharedManager() = GameText();
        ASSERT_TRUE(GameText::sharedManager()->readLanguageFile(c.file));
        EXPECT_EQ(scoreWithCommas(1234567), c.text) << c.file;
        char text[kScoreTextSize];
        const std::size_t length = formatScoreWithCommas(18446744073709551615ULL, text, sizeof text);
        EXPECT_EQ(length, std::strlen(text)) << c.file;
        // The largest 64-bit score has 20 digits and six separators: 26 - 6 bytes with commas, 32
        // - 12 with the French space. Less than 20 means the buffer cut it.
        EXPECT_EQ(std::strlen(text) - std::strlen(GameText::sharedManager()->digitGroupSeparator()) * 6, 20u)
            << "the largest score whole, " << c.file;
    }
    EXPECT_FALSE(GameText::sharedManager()->readLanguageFile("GameText_xx.txt"));
    // GameText_ch.txt was read last and groups with commas; the failed read leaves that in force.
    EXPECT_EQ(scoreWithCommas(1000), "1,000");
    *GameText::sharedManager() = GameText();
    // The manager outlives this test, so English is put back for later ones.
    GameText::sharedManager()->readLanguageFile("GameText_en.txt");
}

// Tag total, best chain and score lines rise, the buttons slide in.
struct GameOverTest : ::testing::Test {
    qt::HeadlessStage stage;
    st::FixtureAssets assets;
    st::RecordingService service;
    // The process-wide object, not a copy: changes last until TearDown puts the three rating
    // fields back. Other fields are not restored.
    GameGlobal& global = GameGlobal::inst();
    GameGlobal saved;  // the defaults, to put back

    // The store is emptied before the table goes in. Its fifth place, 10, is the mark the new-high
    // test measures against.
    void SetUp() override {
        st::freshStore();
        assets.menuPictures();
        assets.image("GAME_OVER_SCREEN_1_1.png", 480, 320);
        Achievements::inst().Initialise();
        storeTable({50, 40, 30, 20, 10});
        qe::AudioPlayer::inst()->stopBackgroundMusic(true);
    }
    void TearDown() override {
        global.Rated_Game.m_bValue = saved.Rated_Game.m_bValue;
        global.Plays_Until_Rate_Ask.m_iValue = saved.Plays_Until_Rate_Ask.m_iValue;
        global.Rate_Denied_Count.m_iValue = saved.Rate_Denied_Count.m_iValue;
    }

    GameOverScene* open(unsigned long long score, unsigned long tags = 12, unsigned int chain = 7) {
        st::show(stage, GameOverScene::scene(score, tags, chain));
        return st::onStage<GameOverScene>();
    }
    // Long enough for the five slides.
    void settle() { stage.frames(120); }
};

TEST_F(GameOverTest, AScoreIsRecordedPostedAndReported) {
    // The capture must exist before open(), which is when the score is posted and logged.
    qt::LogCapture log;
    GameOverScene* screen = open(1234567, 321, 42);
    ASSERT_TRUE(screen);
    EXPECT_EQ(Highscores::inst().m_lScores, (std::vector<unsigned long long>{1234567, 50, 40, 30, 20}));
    EXPECT_EQ(qe::StoredSettings::inst()->getStringForKey("HS1"), "1234567");
    EXPECT_EQ(service.calls, (std::vector<std::string>{
                                 "postScore(1234567)",
                                 "unlockAchievement(797592)",
                                 "updateAchievementPercentage(797492,0.000123457)",
                                 "updateAchievementPercentage(797502,1.23457e-05)",
                                 "updateAchievementPercentage(797512,4.93827e-06)",
                                 "submitData()",
                             }));
    ASSERT_EQ(service.percents.size(), 3u);
    // 1234567 / 1e10 is the score as a percentage of 1e12; the third value is a twenty-fifth of
    // that. The strings above are rounded to six digits, so the floats are compared as well.
    EXPECT_FLOAT_EQ(service.percents[0], static_cast<float>(1234567 / 1e10));
    EXPECT_FLOAT_EQ(service.percents[2], static_cast<float>(1234567 / 1e10 / 10 / 2.5));
    EXPECT_TRUE(log.contains("Posting OpenFeint Score: 1234567"));
    EXPECT_TRUE(log.contains("Score: 1234567"));
    EXPECT_TRUE(log.contains("percentInc: 0.000123"));
    EXPECT_TRUE(log.contains("Unlock Achievement: Sending achievement Set a Score (797592) to OpenFeint."));

    const GameText* texts = GameText::sharedManager();
    EXPECT_EQ(screen->m_pTagsLabel->string(), std::string(texts->GetText(52)) + " 321");
    EXPECT_EQ(screen->m_pChainLabel->string(), std::string(texts->GetText(53)) + " 42");
    EXPECT_EQ(screen->m_pScoreLabel->string(), std::string(texts->GetText(54)) + " 1,234,567");
    ASSERT_TRUE(screen->m_pNewHighLabel);
    EXPECT_EQ(screen->m_pNewHighLabel->color(), qe::Color3B(255, 127, 0));
}

TEST_F(GameOverTest, LoggedOutTheScoreIsStillPostedButNothingElse) {
    service.loggedIn = false;
    open(900);
    EXPECT_EQ(service.calls, std::vector<std::string>{"postScore(900)"});
    EXPECT_EQ(Highscores::inst().m_lScores.front(), 900u);
}

TEST_F(GameOverTest, AScoreOfZeroRecordsPostsAndReportsNothing) {
    st::freshStore();  // no table stored at all
    // SetUp stored scores already; after the fresh store zeros write no key, so HS1 can only come
    // from the scene.
    storeTable({0, 0, 0, 0, 0});
    GameOverScene* screen = open(0, 0, 0);
    ASSERT_TRUE(screen);
    EXPECT_EQ(service.calls, std::vector<std::string>{"submitData()"});  // the queue still goes out
    EXPECT_FALSE(qe::StoredSettings::inst()->hasKey("HS1"));
    EXPECT_EQ(Highscores::inst().m_lScores, (std::vector<unsigned long long>{0, 0, 0, 0, 0}));
    // 0 equals the fifth place here and a tie counts as a new high, so zero must be ruled out
    // separately.
    EXPECT_FALSE(screen->m_pNewHighLabel);
    EXPECT_EQ(screen->m_pScoreLabel->string(), std::string(GameText::sharedManager()->GetText(54)) + " 0");
}

TEST_F(GameOverTest, TheNewHighLineShowsForATieWithTheFifthAndNotBelowIt) {
    GameOverScene* tie = open(10);
    ASSERT_TRUE(tie);
    ASSERT_TRUE(tie->m_pNewHighLabel);
    // The label exists from the start and is only hidden, so visibility is what to test, not the
    // pointer.
    EXPECT_FALSE(tie->m_pNewHighLabel->isVisible());  // until the buttons come in
    settle();
    EXPECT_TRUE(tie->m_pNewHighLabel->isVisible());
    EXPECT_EQ(tie->m_pNewHighLabel->position(), qe::Point(240, 80));

    GameOverScene* below = open(5);
    ASSERT_TRUE(below);
    EXPECT_FALSE(below->m_pNewHighLabel);
}

TEST_F(GameOverTest, FiveSlidesOneAfterAnotherEachWithItsSound) {
    qe::AudioPlayer* audio = qe::AudioPlayer::inst();
    // The player is shared with other tests, so only the difference counts. The first slide sounds
    // within open().
    const int playsBefore = audio->effectPlayCount();
    GameOverScene* screen = open(777);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->m_pPostButton && screen->m_pRetryButton && screen->m_pQuitButton);
    EXPECT_EQ(audio->effectPlayCount() - playsBefore, 1);
    EXPECT_EQ(audio->lastEffectName(), "QOV_MENU_SLIDE.ogg");

    // Start places: the lines below the screen, the buttons off three sides.
    EXPECT_EQ(screen->m_pTagsLabel->position(), qe::Point(240, -120));
    EXPECT_EQ(screen->m_pPostButton->position(), qe::Point(-80, 40));
    EXPECT_EQ(screen->m_pQuitButton->position(), qe::Point(560, 40));
    EXPECT_EQ(screen->m_pRetryButton->position(), qe::Point(240, -280));

    // While the title drops, the tag line waits; then it rises alone.
    stage.frames(17);  // 0.28 s
    EXPECT_EQ(screen->m_pTagsLabel->position(), qe::Point(240, -120));
    stage.frames(18);  // 0.58 s
    // After 35 frames the tag line is near its final 200 while the chain line has not left -160:
    // one slide waits for the one before.
    EXPECT_EQ(screen->m_pChainLabel->position(), qe::Point(240, -160));
    EXPECT_GT(screen->m_pTagsLabel->position().y, 150.0f);

    settle();
    EXPECT_EQ(screen->m_pTagsLabel->position(), qe::Point(240, 200));
    EXPECT_EQ(screen->m_pChainLabel->position(), qe::Point(240, 160));
    EXPECT_EQ(screen->m_pScoreLabel->position(), qe::Point(240, 120));
    // 148 points apart, so the three keep the screen's margin.
    EXPECT_EQ(screen->m_pPostButton->position(), qe::Point(92, 40));
    EXPECT_EQ(screen->m_pRetryButton->position(), qe::Point(240, 40));
    EXPECT_EQ(screen->m_pQuitButton->position(), qe::Point(388, 40));
    EXPECT_EQ(audio->effectPlayCount() - playsBefore, 5);
    EXPECT_EQ(screen->m_pPostLabel->color(), qe::Color3B(0, 0, 0));
    EXPECT_FLOAT_EQ(screen->m_pPostLabel->scale(), 0.7f);
}

TEST_F(GameOverTest, FiveGamesCountTheRatingCounterDownAndASixthChangesNothing) {
    // The counter runs only while the game is unrated and has not been declined often, so all
    // three are set.
    global.Rated_Game.m_bValue = false;
    global.Rate_Denied_Count.m_iValue = 0;
    global.Plays_Until_Rate_Ask.m_iValue = 5;
    qe::StoredSettings* store = qe::StoredSettings::inst();
    for (int game = 1; game <= 5; ++game) {
        open(100);
        settle();
        EXPECT_EQ(global.Plays_Until_Rate_Ask.m_iValue, 5 - game);
        // The default -1 tells a missing key from a stored 0, which is a valid value here.
        EXPECT_EQ(store->getIntegerForKey("PLAYSUNTILASK", -1), 5 - game);
        EXPECT_EQ(store->getStringForKey("RATED"), "FALSE");
        EXPECT_EQ(store->getIntegerForKey("RATEDECLINED", -1), 0);
    }
    // At 0 a further write would store 0 over the planted 99.
    store->setIntegerForKey("PLAYSUNTILASK", 99);  // the sixth must not write again
    open(100);
    settle();
    EXPECT_EQ(global.Plays_Until_Rate_Ask.m_iValue, 0);
    EXPECT_EQ(store->getIntegerForKey("PLAYSUNTILASK"), 99);
}

TEST_F(GameOverTest, TheCounterStaysOnceRatedOrDeclinedOften) {
    global.Plays_Until_Rate_Ask.m_iValue = 3;
    global.Rated_Game.m_bValue = true;
    open(100);
    settle();
    EXPECT_EQ(global.Plays_Until_Rate_Ask.m_iValue, 3);
    global.Rated_Game.m_bValue = false;
    // Five refusals stop the counter just as a rating does; neither game may write the key.
    global.Rate_Denied_Count.m_iValue = 5;
    open(100);
    settle();
    EXPECT_EQ(global.Plays_Until_Rate_Ask.m_iValue, 3);
    EXPECT_FALSE(qe::StoredSettings::inst()->hasKey("PLAYSUNTILASK"));

    global.Rated_Game.m_bValue = true;
    // Writes the fields without a game: the flag as text, the count as a number.
    GameOverScene::syncDefaults();
    EXPECT_EQ(qe::StoredSettings::inst()->getStringForKey("RATED"), "TRUE");
    EXPECT_EQ(qe::StoredSettings::inst()->getIntegerForKey("RATEDECLINED"), 5);
}

TEST_F(GameOverTest, TheButtonsPostPlayAgainAndQuit) {
    GameOverScene* screen = open(4321);
    settle();
    // Opening has already posted the score; clearing leaves only the calls the tap causes.
    service.calls.clear();
    // Taps need not hit the centre: the button rests at x 92. The posted score is in plain digits,
    // without separators.
    st::tap({80, 40});
    EXPECT_EQ(service.calls,
              (std::vector<std::string>{"unlockAchievement(797602)", "postFacebook(just scored 4321 on Quovana!)"}));
    stage.frames(1);
    EXPECT_EQ(st::onStage<GameOverScene>(), screen);  // the screen stays

    st::tap({240, 40});
    stage.frames(1);
    EXPECT_TRUE(st::onStage<LoadingScene>());

    open(4321);
    settle();
    st::tap({400, 40});
    stage.frames(1);
    EXPECT_TRUE(st::onStage<MainMenuScene>());
}

// --- High scores

struct HighscoresTest : GameOverTest {
    // Finds rows by height: they stand at y 240 down to 80 in steps of 40, and the band leaves one
    // point on either side. The pointers belong to the screen.
    std::vector<qe::BitmapLabel*> rows(HighscoresScene* screen) {
        std::vector<qe::BitmapLabel*> found;
        for (const auto& child : screen->children()) {
            auto* label = dynamic_cast<qe::BitmapLabel*>(child.get());
            if (label && label->position().y <= 241.0f && label->position().y >= 79.0f) found.push_back(label);
        }
        return found;
    }
};

TEST_F(HighscoresTest, RowsRunDownTheScreenWithTheFirstEqualRowHighlighted) {
    storeTable({5000, 1234, 1234, 20, 0});
    st::show(stage, HighscoresScene::scene(1234));
    HighscoresScene* screen = st::onStage<HighscoresScene>();
    ASSERT_TRUE(screen);
    const auto list = rows(screen);
    ASSERT_EQ(list.size(), 5u);
    // A place no game has taken shows a dash.
    const char* texts[] = {"1. 5,000", "2. 1,234", "3. 1,234", "4. 20", "5. \xE2\x80\x94"};
    for (size_t k = 0; k < list.size(); ++k) {
        EXPECT_EQ(list[k]->string(), texts[k]);
        EXPECT_FLOAT_EQ(list[k]->position().y, 320.0f - 40.0f * static_cast<float>(k + 2));
        // Row 2 holds 1234 as well, but only the first equal row is lit, by colour and scale
        // together.
        const bool lit = k == 1;
        const bool empty = k == 4;  // in the hint's dimmer colour
        EXPECT_EQ(list[k]->color(), lit     ? qe::Color3B(255, 127, 0)
                                    : empty ? qe::Color3B(150, 175, 215)
                                            : qe::Color3B(255, 255, 255))
            << k;
        EXPECT_FLOAT_EQ(list[k]->scale(), lit ? 1.1f : 1.0f) << k;
    }
}

TEST_F(HighscoresTest, ALatestScoreOfZeroHighlightsNothingAndATouchLeaves) {
    // All five places equal the latest score of 0, so a plain search for an equal row would light
    // the first.
    storeTable({0, 0, 0, 0, 0});
    st::show(stage, HighscoresScene::scene(0));
    HighscoresScene* screen = st::onStage<HighscoresScene>();
    ASSERT_TRUE(screen);
    for (qe::BitmapLabel* row : rows(screen)) {
        EXPECT_EQ(row->color(), qe::Color3B(150, 175, 215));  // empty places, dimmed
        EXPECT_FLOAT_EQ(row->scale(), 1.0f);
    }
    st::tap({10, 300});
    stage.frames(1);
    EXPECT_TRUE(st::onStage<MainMenuScene>());
}

}  // namespace
