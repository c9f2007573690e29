// The tuning registry's behaviour: every variable registered once and found
// by its own name, an unknown name refused, positions out of range, each
// class's line and the whole tuning text, and Load and Save leaving the
// defaults in force. (Stored choices winning over the defaults at start-up:
// StoredTuningTest.)

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>

#include "config/GameGlobal.h"
#include "engine/Resources.h"
#include "support/TestSupport.h"

using namespace qov;

TEST(TuningRegistry, EveryVariableIsRegisteredOnceAndFoundByItsOwnName) {
    GameGlobal global;
    // The game's 61 tuning variables: one left unregistered, or registered
    // twice, changes the count or shows below.
    ASSERT_EQ(global.GetCount(), 61);
    const auto* objectStart = reinterpret_cast<const char*>(&global);
    const auto* objectEnd = objectStart + sizeof global;
    std::set<const GVar*> registered;
    std::set<std::string> names;
    for (int i = 0; i < global.GetCount(); ++i) {
        GVar* variable = global.GetVariable(i);
        ASSERT_NE(variable, nullptr) << "position " << i;
        std::string name = "stale", description = "stale";
        global.GetName(i, name);
        global.GetDescription(i, description);
        SCOPED_TRACE(name);
        const auto* at = reinterpret_cast<const char*>(variable);
        EXPECT_TRUE(at >= objectStart && at < objectEnd) << "not a member of this registry's object";
        EXPECT_TRUE(registered.insert(variable).second) << "registered twice";
        EXPECT_TRUE(names.insert(name).second) << "two variables of one name";
        EXPECT_EQ(name, variable->GetName());
        EXPECT_FALSE(description.empty());
        EXPECT_EQ(global.Find(name), variable);
        // The type tag says which class holds the value.
        switch (variable->GetType()) {
            case GVar::kTypeInt: EXPECT_NE(dynamic_cast<GInt*>(variable), nullptr); break;
            case GVar::kTypeFloat: EXPECT_NE(dynamic_cast<GFloat*>(variable), nullptr); break;
            case GVar::kTypeBool: EXPECT_NE(dynamic_cast<GBool*>(variable), nullptr); break;
            default: ADD_FAILURE() << "type tag " << variable->GetType();
        }
    }
    // What the game reads by member is what the registry holds by name.
    EXPECT_EQ(global.Find("MaxEnemies"), &global.MaxEnemies);
    EXPECT_EQ(global.Find("kPowerUp1"), &global.kPowerUp1);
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
    for (int index : {global.GetCount(), -1, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(global.GetVariable(index), nullptr);
        std::string name = "stale";
        std::string description = "stale";
        global.GetName(index, name);
        global.GetDescription(index, description);
        EXPECT_EQ(name, "");
        EXPECT_EQ(description, "");
    }
    std::string last;
    global.GetName(global.GetCount() - 1, last);
    EXPECT_NE(last, "");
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
    for (int i = 0; i < global.GetCount(); ++i) global.GetVariable(i)->WriteValue(expected);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), global.GetCount());
    // Registration order: the enemy block comes before the power-up block.
    EXPECT_LT(text.find("\nMax_Ball_Speed\t"), text.find("\nkPowerUp1\t"));
    EXPECT_LT(text.find("\nBugBlaster_Fire_Time\t"), text.find("\nBoss_Invincibility_Time\t"));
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

TEST(TuningRegistry, TheSingletonIsOneObject) {
    EXPECT_EQ(&GameGlobal::inst(), &GameGlobal::inst());
    EXPECT_EQ(GameGlobal::inst().GetCount(), GameGlobal().GetCount());
}
