/*
 * Pins down the tuning variables of GameGlobal: their order, names, types, defaults, descriptions
 * and text form. A table of expected rows is compared position by position with a newly built
 * object, and a second list checks the order in which the members are declared. The remaining
 * tests cover lookup by name and by index, the tab-separated text lines, and reading and loading,
 * which report success but change no value. Most tests build their own GameGlobal, so a value
 * changed in one does not reach the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "config/GameGlobal.h"
#include "engine/Resources.h"
#include "support/TestSupport.h"

using namespace qov;

namespace {

// The expected state of one registered variable; its index in the table is its expected position.
struct Row {
    const char* m_strName;
    GVar::eTypes m_eType;
    // One type serves all three kinds: a double holds a 32-bit integer exactly, is narrowed for
    // floats, and holds false as 0.0.
    double m_dDefault;
    const char* m_strDescription;
    // A function and not a pointer to member, because a pointer to a GInt or GFloat member does
    // not convert to a pointer to a GVar member. It takes the object as an argument, so the table
    // can be constant and serve any GameGlobal.
    GVar& (*m_pMember)(GameGlobal&);
};

// Name and accessor both come from the one member token, so they cannot disagree within a row. The
// lambda captures nothing, which is what lets it convert to the plain function pointer in Row.
#define ROW(member, type, value, description)                                               \
    Row {                                                                                   \
#member, type, value, description, [](GameGlobal & g) -> GVar& { return g.member; } \
    }

// Registration order: row i is position i.
const Row kRegistry[] = {
    ROW(BgScrollSpeed, GVar::kTypeFloat, 200.0, "Background scroll speed"),
    ROW(BgOpacity, GVar::kTypeInt, 96, "Background colour opacity"),
    ROW(HudOpacity, GVar::kTypeInt, 255, "Hud colour opacity"),
    ROW(ScoreOpacity, GVar::kTypeInt, 160, "Score colour opacity"),
    ROW(MaxEnemies, GVar::kTypeInt, 50, "Number of enemies of screen"),
    ROW(RespawnInterval, GVar::kTypeFloat, 0.0, "The delay between enemy respawns"),
    ROW(BGMVolume, GVar::kTypeFloat, 1.0, "The Background music volume"),
    ROW(SFXVolume, GVar::kTypeFloat, 1.0, "The sound effect volume"),
    ROW(BgAudioLoopBeats, GVar::kTypeInt, 32, "The current audio loop bpm, leave alone"),
    ROW(BgAudioBPM, GVar::kTypeFloat, 148.0, "The background audio BPM, leave alone"),
    ROW(ComboRange1, GVar::kTypeInt, 10, "ComboRange1, used??"),
    ROW(ComboRange2, GVar::kTypeInt, 20, "ComboRange1, used??"),
    ROW(ComboRange3, GVar::kTypeInt, 30, "ComboRange1, used??"),
    ROW(ComboRange4, GVar::kTypeInt, 40, "ComboRange1, used??"),
    ROW(ComboAward1, GVar::kTypeFloat, 1.0, "used??"),
    ROW(ComboAward2, GVar::kTypeFloat, 1.0, "used??"),
    ROW(ComboAward3, GVar::kTypeFloat, 1.0, "used??"),
    ROW(ComboAward4, GVar::kTypeFloat, 1.0, "used??"),
    ROW(BlasterElevation, GVar::kTypeFloat, 80.0, "Blaster elevation from the bottom of the screen"),
    ROW(BlasterHitPoints, GVar::kTypeFloat, 5.0, "The Blaster hit points"),
    ROW(BlasterDownState1Health, GVar::kTypeFloat, 3.0, "The down state 1 value for Blaster"),
    ROW(BlasterDownState2Health, GVar::kTypeFloat, 1.0, "The down state 2 value for Blaster"),
    ROW(BlasterBallOffset, GVar::kTypeFloat, 25.0, "The offset from the blaster to the ball"),
    ROW(kPause_Text_Opacity, GVar::kTypeFloat, 255.0, "Opacity of pause text"),
    ROW(kPause_Overlay_Opacity, GVar::kTypeFloat, 128.0, "Opacity of the grey pause screen overlay"),
    ROW(Kills_Till_Upgrade, GVar::kTypeInt, 100, "how many enemies of a type you need to kill before it upgrades"),
    ROW(Max_Perc_Upgrade, GVar::kTypeFloat, 0.05, "2.0f will double abilites, 0.5f would add half to abilities, etc"),
    ROW(kBegin_Dive_Chance, GVar::kTypeFloat, 0.001, "The chance of one of the enemys diving at you"),
    ROW(kDive_Distract_Level, GVar::kTypeFloat, 1.5,
        "The number of points that must be hit for dive to distract to be actvie"),
    ROW(kDive_Kill_Level, GVar::kTypeFloat, 1.75,
        "The number of points that must be hit for dive to kill to be active"),
    ROW(kMax_Enemy_Speed_Low, GVar::kTypeFloat, 7.5, "The speed cannot get any faster than this"),
    ROW(kMax_Enemy_Speed_High, GVar::kTypeFloat, 10.0, "The speed cannot get any faster than this"),
    ROW(kEnemy_Edge_Offset, GVar::kTypeFloat, 60.0,
        "X Offset from the edge of screen for enemy position, higher values mean closer grouping"),
    ROW(kBall_Release_Impulse, GVar::kTypeFloat, 0.5, "Initial impulse given to ball upon start"),
    ROW(kBall_Response, GVar::kTypeFloat, 7.5, "The ball impulse responce to the blaster moving left/right"),
    ROW(EnemyScore, GVar::kTypeInt, 10459, "Enemy level one score"),
    ROW(EnemyShootChance, GVar::kTypeFloat, 0.01, "Enemy level one shoot chance"),
    ROW(EnemyMoveChance, GVar::kTypeFloat, 1.0, "Enemy level one move chance"),
    ROW(EnemyHitpoints, GVar::kTypeFloat, 50.0, "Enemy level one hit points"),
    ROW(EnemyFirePower, GVar::kTypeFloat, 1.0, "Enemy level one fire power"),
    ROW(EnemyFireSpeed, GVar::kTypeFloat, 40.0, "Enemy level one fire speed"),
    ROW(EnemyRestPeriod, GVar::kTypeFloat, 2.5, "Enemy level one rest period"),
    ROW(EnemyLowSpeed, GVar::kTypeFloat, 0.5, "Enemy level one low speed"),
    ROW(EnemyHighSpeed, GVar::kTypeFloat, 4.0, "Enemy level one high speed"),
    ROW(EnemyAimSpeed, GVar::kTypeFloat, 1.0, "Enemy level one aim speed"),
    ROW(Boss_Scale, GVar::kTypeFloat, 2.0, "Scale of the boss compared to the base level moxtrode"),
    ROW(Max_Ball_Speed, GVar::kTypeFloat, 8.0, "Maximum ball speed from collisions with walls, enemies, etc"),
    ROW(kPowerUp1, GVar::kTypeInt, 20, "Tags for powerup 1 to appear"),
    ROW(kPowerUp2, GVar::kTypeInt, 100, "Tags for powerup 2 to appear"),
    ROW(kPowerUp3, GVar::kTypeInt, 300, "Tags for powerup 3 to appear"),
    ROW(kPowerUp4, GVar::kTypeInt, 500, "Tags for powerup 4 to appear"),
    ROW(kPowerUp5, GVar::kTypeInt, 800, "Tags for powerup 5 to appear"),
    ROW(kRecurring, GVar::kTypeInt, 300, "After hitting powerup 5 how many further tags give extra balls"),
    ROW(Boss_Start_Perc, GVar::kTypeFloat, 0.5,
        "The start percentage of total enemies that will be bosses on the final track layer, between 0 - 1"),
    ROW(Boss_Max_Perc, GVar::kTypeFloat, 0.8,
        "The max percentage of total enemies that will be bosses on the final track layer, between 0 - 1"),
    ROW(BugBlaster_Fire_Time, GVar::kTypeFloat, 30.0, "Time in seconds the bug blaster will fire for"),
    ROW(Boss_Invincibility_Time, GVar::kTypeFloat, 3.0, "Period of time bosses will be invincible on their entrance"),
    ROW(Played_Tutorial, GVar::kTypeBool, false,
        "Has the user played the game once. You cannot change this value. Well you can but prepare for it to be "
        "ignored!"),
    ROW(Rated_Game, GVar::kTypeBool, false, "Has the user rated the game?"),
    ROW(Plays_Until_Rate_Ask, GVar::kTypeInt, 5, "Plays before we ask them to rate it again"),
    ROW(Rate_Denied_Count, GVar::kTypeInt, 0, "Times user declined to rate"),
};

#undef ROW

// The expected type picks the holder class, and the cast then tests the object's real class, not
// just what GetType reports. A wrong class gives null and leaves this function before the value is
// read.
void expectDefault(const GVar& variable, const Row& row) {
    switch (row.m_eType) {
        case GVar::kTypeInt: {
            auto* holder = dynamic_cast<const GInt*>(&variable);
            ASSERT_NE(holder, nullptr);
            EXPECT_EQ(holder->m_iValue, static_cast<std::int32_t>(row.m_dDefault));
            break;
        }
        case GVar::kTypeFloat: {
            auto* holder = dynamic_cast<const GFloat*>(&variable);
            ASSERT_NE(holder, nullptr);
            // Narrowed before comparing, because 0.05 as a double does not equal 0.05 as a float.
            // With both sides as floats, exact equality is right.
            EXPECT_EQ(holder->m_fValue, static_cast<float>(row.m_dDefault));
            break;
        }
        case GVar::kTypeBool: {
            auto* holder = dynamic_cast<const GBool*>(&variable);
            ASSERT_NE(holder, nullptr);
            // Turns the 0.0 that stands for false back into a bool.
            EXPECT_EQ(holder->m_bValue, row.m_dDefault != 0.0);
            break;
        }
    }
}

}  // namespace

// Walks the table and the object together, asking for each variable by index and again by name.
TEST(TuningRegistry, EveryVariableAtItsPositionWithNameClassDefaultAndDescription) {
    GameGlobal global;
    constexpr int kCount = static_cast<int>(std::size(kRegistry));
    // A new variable needs a row above, an address in the declaration test, and new numbers
    // wherever 61, or 60 for the last position, is written out.
    static_assert(kCount == 61);
    // Stops here on a different count, since the loop would otherwise pair rows with the wrong
    // variables.
    ASSERT_EQ(global.GetCount(), kCount);
    for (int i = 0; i < kCount; ++i) {
        const Row& row = kRegistry[i];
        SCOPED_TRACE(row.m_strName);
        GVar* variable = global.GetVariable(i);
        ASSERT_NE(variable, nullptr);
        // Compares addresses, because type and default alone cannot tell BGMVolume from SFXVolume:
        // both are floats of 1.0.
        EXPECT_EQ(variable, &row.m_pMember(global)) << "position " << i << " holds another member";
        EXPECT_EQ(variable->GetType(), row.m_eType);
        expectDefault(*variable, row);

        // The same string takes the name and then the description, so either getter would be
        // caught if it appended or left the old text.
        std::string text = "stale";
        global.GetName(i, text);
        EXPECT_EQ(text, row.m_strName);
        global.GetDescription(i, text);
        EXPECT_EQ(text, row.m_strDescription);
        // Also shows that names are unique: with a duplicate, Find could return only one of the
        // two and the other's row would fail.
        EXPECT_EQ(global.Find(row.m_strName), variable);
    }
}

TEST(TuningRegistry, MembersAreDeclaredInConstructionOrder) {
    // Later members sit at higher addresses, so the addresses show the
    // declaration (and construction) order, which differs from the
    // registration order in two places.
#define ADDR(member) reinterpret_cast<std::uintptr_t>(&global.member)
    GameGlobal global;
    // The two differences from the registration order: the power-up group with kRecurring stands
    // before the enemy group here, not after Max_Ball_Speed, and Boss_Invincibility_Time comes
    // before BugBlaster_Fire_Time.
    const std::uintptr_t declared[] = {
        ADDR(BgScrollSpeed),
        ADDR(BgOpacity),
        ADDR(HudOpacity),
        ADDR(ScoreOpacity),
        ADDR(MaxEnemies),
        ADDR(RespawnInterval),
        ADDR(BGMVolume),
        ADDR(SFXVolume),
        ADDR(BgAudioLoopBeats),
        ADDR(BgAudioBPM),
        ADDR(ComboRange1),
        ADDR(ComboRange2),
        ADDR(ComboRange3),
        ADDR(ComboRange4),
        ADDR(ComboAward1),
        ADDR(ComboAward2),
        ADDR(ComboAward3),
        ADDR(ComboAward4),
        ADDR(BlasterElevation),
        ADDR(BlasterHitPoints),
        ADDR(BlasterDownState1Health),
        ADDR(BlasterDownState2Health),
        ADDR(BlasterBallOffset),
        ADDR(kPause_Text_Opacity),
        ADDR(kPause_Overlay_Opacity),
        ADDR(Kills_Till_Upgrade),
        ADDR(Max_Perc_Upgrade),
        ADDR(kBegin_Dive_Chance),
        ADDR(kDive_Distract_Level),
        ADDR(kDive_Kill_Level),
        ADDR(kMax_Enemy_Speed_Low),
        ADDR(kMax_Enemy_Speed_High),
        ADDR(kEnemy_Edge_Offset),
        ADDR(kBall_Release_Impulse),
        ADDR(kBall_Response),
        ADDR(kPowerUp1),
        ADDR(kPowerUp2),
        ADDR(kPowerUp3),
        ADDR(kPowerUp4),
        ADDR(kPowerUp5),
        ADDR(kRecurring),
        ADDR(EnemyScore),
        ADDR(EnemyShootChance),
        ADDR(EnemyMoveChance),
        ADDR(EnemyHitpoints),
        ADDR(EnemyFirePower),
        ADDR(EnemyFireSpeed),
        ADDR(EnemyRestPeriod),
        ADDR(EnemyLowSpeed),
        ADDR(EnemyHighSpeed),
        ADDR(EnemyAimSpeed),
        ADDR(Boss_Scale),
        ADDR(Max_Ball_Speed),
        ADDR(Boss_Start_Perc),
        ADDR(Boss_Max_Perc),
        ADDR(Boss_Invincibility_Time),
        ADDR(BugBlaster_Fire_Time),
        ADDR(Played_Tutorial),
        ADDR(Rated_Game),
        ADDR(Plays_Until_Rate_Ask),
        ADDR(Rate_Denied_Count),
    };
#undef ADDR
    // The same count as the registry table, so a member left out of this list stops the build.
    static_assert(std::size(declared) == 61);
    // Each address is compared with the one before it, hence the start at 1. If every neighbouring
    // pair rises, the whole list is in order.
    for (std::size_t i = 1; i < std::size(declared); ++i) EXPECT_LT(declared[i - 1], declared[i]) << "member " << i;
}

TEST(TuningRegistry, FindIsExactAndCaseSensitive) {
    GameGlobal global;
    // Find hands back the member itself, so a value changed through the result changes the object.
    EXPECT_EQ(global.Find("ComboRange3"), &global.ComboRange3);
    EXPECT_EQ(global.ComboRange3.m_iValue, 30);
    // Near misses must all give null: another case, a prefix shared by four names, a trailing
    // space, and no name at all.
    EXPECT_EQ(global.Find("comborange3"), nullptr);
    EXPECT_EQ(global.Find("ComboRange"), nullptr);
    EXPECT_EQ(global.Find("ComboRange3 "), nullptr);
    EXPECT_EQ(global.Find(""), nullptr);
}

TEST(TuningRegistry, PositionsOutOfRangeYieldNullAndEmptyText) {
    GameGlobal global;
    // 61 is the first position past the end, since positions run from 0 to 60.
    for (int index : {61, -1, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(global.GetVariable(index), nullptr);
        // Filled beforehand to show that a bad index empties the text instead of leaving the
        // caller's old value.
        std::string name = "stale";
        std::string description = "stale";
        global.GetName(index, name);
        global.GetDescription(index, description);
        EXPECT_EQ(name, "");
        EXPECT_EQ(description, "");
    }
    std::string last;
    // The last valid position still answers, which fixes the limit from the inside.
    global.GetName(60, last);
    EXPECT_EQ(last, "Rate_Denied_Count");
}

TEST(TuningRegistry, LinesOfEachClass) {
    GameGlobal global;
    std::string line;
    // WriteValue appends to the string it is given, which is why the line is cleared before each
    // further use.
    EXPECT_TRUE(global.kBall_Response.WriteValue(line));
    // Name, value and description are separated by tabs and end with a newline. Floats have six
    // decimals, so 7.5 becomes 7.500000.
    EXPECT_EQ(line, "kBall_Response\t7.500000\tThe ball impulse responce to the blaster moving left/right\n");

    line.clear();
    global.EnemyScore.WriteValue(line);
    EXPECT_EQ(line, "EnemyScore\t10459\tEnemy level one score\n");

    line.clear();
    global.Rated_Game.WriteValue(line);
    EXPECT_EQ(line, "Rated_Game\t0\tHas the user rated the game?\n");
    // Booleans are written as 0 and 1, not as words, so both states are checked.
    global.Rated_Game.m_bValue = true;
    line.clear();
    global.Rated_Game.WriteValue(line);
    EXPECT_EQ(line, "Rated_Game\t1\tHas the user rated the game?\n");

    // Reading changes nothing.
    EXPECT_TRUE(global.kBall_Response.ReadValue("kBall_Response\t1.0\tx"));
    // A bare value is accepted just as the full line above is; true does not mean that anything
    // was stored.
    EXPECT_TRUE(global.EnemyScore.ReadValue("3"));
    EXPECT_TRUE(global.Played_Tutorial.ReadValue("1"));
    // The texts offered 1.0, 3 and 1, all different from the defaults, so an assignment would show
    // here.
    EXPECT_EQ(global.kBall_Response.m_fValue, 7.5f);
    EXPECT_EQ(global.EnemyScore.m_iValue, 10459);
    EXPECT_FALSE(global.Played_Tutorial.m_bValue);
}

TEST(TuningRegistry, TheTuningTextHasOneLinePerVariableInRegistrationOrder) {
    GameGlobal global;
    std::string text;
    global.WriteValues(text);
    std::string expected;
    // Builds the expected text by position, which ties the order of the lines to the order the
    // registry table fixes.
    for (int i = 0; i < global.GetCount(); ++i) global.GetVariable(i)->WriteValue(expected);
    EXPECT_EQ(text, expected);
    // One newline per variable leaves no room for a header or a blank line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 61);
    // Registration order: the enemy block comes before the power-up block.
    EXPECT_LT(text.find("\nMax_Ball_Speed\t"), text.find("\nkPowerUp1\t"));
    // The newline before and the tab after make the search match a whole name at the start of a
    // line. This pair is the second place where registration and declaration order differ.
    EXPECT_LT(text.find("\nBugBlaster_Fire_Time\t"), text.find("\nBoss_Invincibility_Time\t"));
    // The path is the name with one backslash in front; the doubled one is only C++ escaping.
    EXPECT_EQ(global.GetFilePath("GameGlobal.txt"), "\\GameGlobal.txt");
}

TEST(TuningRegistry, LoadAndSaveLeaveTheDefaultsAndTouchNoFile) {
    // A tuning file beside the assets, and one at the formed path, must not
    // change anything.
    const std::string dir = qt::makeTempDirectory("tuning");
    // Makes the directory known to the shared resource lookup, so a Load that searched there would
    // find the file written next.
    qe::Resources::inst().addSearchPath(dir);
    // 3 is not the default of 50, so reading this file would be noticed. The temporary stream
    // closes at the end of the statement, before Load runs.
    std::ofstream(dir + "/GameGlobal.txt") << "MaxEnemies\t3\tNumber of enemies of screen\n";

    GameGlobal global;
    EXPECT_TRUE(global.Load("GameGlobal.txt"));
    EXPECT_EQ(global.MaxEnemies.m_iValue, 50);
    EXPECT_TRUE(global.Save("GameGlobal.txt"));
    // Save answered true, yet no file can be opened under the name GetFilePath forms.
    EXPECT_FALSE(std::ifstream("\\GameGlobal.txt").good());
    // Loads again after the save, so a value changed by either call would show in the checks
    // below.
    EXPECT_TRUE(global.Load("GameGlobal.txt"));
    EXPECT_EQ(global.MaxEnemies.m_iValue, 50);
    EXPECT_EQ(global.BgScrollSpeed.m_fValue, 200.0f);
}

// Compares addresses, as two separate objects with the same defaults would look alike by value.
TEST(TuningRegistry, TheSingletonIsOneObject) {
    EXPECT_EQ(&GameGlobal::inst(), &GameGlobal::inst());
    EXPECT_EQ(GameGlobal::inst().GetCount(), 61);
}
