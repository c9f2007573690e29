/*
 * Builds the set of tuning variables in two steps: the initialisers give each member its name,
 * description and default, then the constructor body hands each member's address to the registry
 * in the Global base. Game code reads the members directly, while Find, the positions and
 * WriteValues see only what was registered. The registry must exist before the first Register
 * call, which holds because a base is constructed ahead of the members. Later changes to a
 * member's value show up through the registry too, since it stores pointers and not copies.
 */
#include "config/GameGlobal.h"

namespace qov {

// The static local is constructed once, on the first call, even if several threads arrive
// together. The reference stays good until exit, and so do the pointers the object keeps to its
// own members.
GameGlobal& GameGlobal::inst() {
    static GameGlobal s_instance;
    return s_instance;
}

// Initialisers follow declaration order (the order of construction); the
// Register calls below follow registration order.
GameGlobal::GameGlobal()
    : Global(),
      BgScrollSpeed("BgScrollSpeed", "Background scroll speed", 200.0f),
      BgOpacity("BgOpacity", "Background colour opacity", 96),
      HudOpacity("HudOpacity", "Hud colour opacity", 255),
      ScoreOpacity("ScoreOpacity", "Score colour opacity", 160),
      MaxEnemies("MaxEnemies", "Number of enemies of screen", 50),
      RespawnInterval("RespawnInterval", "The delay between enemy respawns", 0.0f),
      BGMVolume("BGMVolume", "The Background music volume", 1.0f),
      SFXVolume("SFXVolume", "The sound effect volume", 1.0f),
      BgAudioLoopBeats("BgAudioLoopBeats", "The current audio loop bpm, leave alone", 32),
      BgAudioBPM("BgAudioBPM", "The background audio BPM, leave alone", 148.0f),
      ComboRange1("ComboRange1", "ComboRange1, used??", 10),
      ComboRange2("ComboRange2", "ComboRange1, used??", 20),
      ComboRange3("ComboRange3", "ComboRange1, used??", 30),
      ComboRange4("ComboRange4", "ComboRange1, used??", 40),
      ComboAward1("ComboAward1", "used??", 1.0f),
      ComboAward2("ComboAward2", "used??", 1.0f),
      ComboAward3("ComboAward3", "used??", 1.0f),
      ComboAward4("ComboAward4", "used??", 1.0f),
      BlasterElevation("BlasterElevation", "Blaster elevation from the bottom of the screen", 80.0f),
      BlasterHitPoints("BlasterHitPoints", "The Blaster hit points", 5.0f),
      BlasterDownState1Health("BlasterDownState1Health", "The down state 1 value for Blaster", 3.0f),
      BlasterDownState2Health("BlasterDownState2Health", "The down state 2 value for Blaster", 1.0f),
      BlasterBallOffset("BlasterBallOffset", "The offset from the blaster to the ball", 25.0f),
      kPause_Text_Opacity("kPause_Text_Opacity", "Opacity of pause text", 255.0f),
      kPause_Overlay_Opacity("kPause_Overlay_Opacity", "Opacity of the grey pause screen overlay", 128.0f),
      Kills_Till_Upgrade("Kills_Till_Upgrade", "how many enemies of a type you need to kill before it upgrades", 100),
      Max_Perc_Upgrade("Max_Perc_Upgrade", "2.0f will double abilites, 0.5f would add half to abilities, etc", 0.05f),
      kBegin_Dive_Chance("kBegin_Dive_Chance", "The chance of one of the enemys diving at you", 0.001f),
      kDive_Distract_Level("kDive_Distract_Level",
                           "The number of points that must be hit for dive to distract to be actvie", 1.5f),
      kDive_Kill_Level("kDive_Kill_Level", "The number of points that must be hit for dive to kill to be active",
                       1.75f),
      kMax_Enemy_Speed_Low("kMax_Enemy_Speed_Low", "The speed cannot get any faster than this", 7.5f),
      kMax_Enemy_Speed_High("kMax_Enemy_Speed_High", "The speed cannot get any faster than this", 10.0f),
      kEnemy_Edge_Offset("kEnemy_Edge_Offset",
                         "X Offset from the edge of screen for enemy position, higher values mean closer grouping",
                         60.0f),
      kBall_Release_Impulse("kBall_Release_Impulse", "Initial impulse given to ball upon start", 0.5f),
      kBall_Response("kBall_Response", "The ball impulse responce to the blaster moving left/right", 7.5f),
      kPowerUp1("kPowerUp1", "Tags for powerup 1 to appear", 20),
      kPowerUp2("kPowerUp2", "Tags for powerup 2 to appear", 100),
      kPowerUp3("kPowerUp3", "Tags for powerup 3 to appear", 300),
      kPowerUp4("kPowerUp4", "Tags for powerup 4 to appear", 500),
      kPowerUp5("kPowerUp5", "Tags for powerup 5 to appear", 800),
      kRecurring("kRecurring", "After hitting powerup 5 how many further tags give extra balls", 300),
      EnemyScore("EnemyScore", "Enemy level one score", 10459),
      EnemyShootChance("EnemyShootChance", "Enemy level one shoot chance", 0.01f),
      EnemyMoveChance("EnemyMoveChance", "Enemy level one move chance", 1.0f),
      EnemyHitpoints("EnemyHitpoints", "Enemy level one hit points", 50.0f),
      EnemyFirePower("EnemyFirePower", "Enemy level one fire power", 1.0f),
      EnemyFireSpeed("EnemyFireSpeed", "Enemy level one fire speed", 40.0f),
      EnemyRestPeriod("EnemyRestPeriod", "Enemy level one rest period", 2.5f),
      EnemyLowSpeed("EnemyLowSpeed", "Enemy level one low speed", 0.5f),
      EnemyHighSpeed("EnemyHighSpeed", "Enemy level one high speed", 4.0f),
      EnemyAimSpeed("EnemyAimSpeed", "Enemy level one aim speed", 1.0f),
      Boss_Scale("Boss_Scale", "Scale of the boss compared to the base level moxtrode", 2.0f),
      Max_Ball_Speed("Max_Ball_Speed", "Maximum ball speed from collisions with walls, enemies, etc", 8.0f),
      Boss_Start_Perc(
          "Boss_Start_Perc",
          "The start percentage of total enemies that will be bosses on the final track layer, between 0 - 1", 0.5f),
      Boss_Max_Perc("Boss_Max_Perc",
                    "The max percentage of total enemies that will be bosses on the final track layer, between 0 - 1",
                    0.8f),
      Boss_Invincibility_Time("Boss_Invincibility_Time", "Period of time bosses will be invincible on their entrance",
                              3.0f),
      BugBlaster_Fire_Time("BugBlaster_Fire_Time", "Time in seconds the bug blaster will fire for", 30.0f),
      Played_Tutorial("Played_Tutorial",
                      "Has the user played the game once. You cannot change this value. Well you can but prepare for "
                      "it to be ignored!",
                      false),
      Rated_Game("Rated_Game", "Has the user rated the game?", false),
      Plays_Until_Rate_Ask("Plays_Until_Rate_Ask", "Plays before we ask them to rate it again", 5),
      Rate_Denied_Count("Rate_Denied_Count", "Times user declined to rate", 0) {
    // Position 0. Each call appends, so a variable's position is the number of calls before it,
    // and inserting one in the middle moves every later variable up by one. A member left out here
    // would still work when read directly, but Find would return null for it and WriteValues would
    // write no line.
    Register(BgScrollSpeed);
    Register(BgOpacity);
    Register(HudOpacity);
    Register(ScoreOpacity);
    Register(MaxEnemies);
    Register(RespawnInterval);
    // Position 6. The default of 1.0 equals kDefaultBGMVol, so applyStoredSettings leaves it
    // unchanged when no volume is stored.
    Register(BGMVolume);
    // The compiled-in 1.0 lasts only until applyStoredSettings runs with a settings store: with no
    // "SFXVol" key the value becomes kDefaultSFXVol, 0.35. Without a store it stays 1.0.
    Register(SFXVolume);
    Register(BgAudioLoopBeats);
    Register(BgAudioBPM);
    // Positions 10 to 13 hold the four integer ranges, and 14 to 17 the four float awards.
    Register(ComboRange1);
    Register(ComboRange2);
    Register(ComboRange3);
    Register(ComboRange4);
    Register(ComboAward1);
    Register(ComboAward2);
    Register(ComboAward3);
    Register(ComboAward4);
    Register(BlasterElevation);
    Register(BlasterHitPoints);
    Register(BlasterDownState1Health);
    Register(BlasterDownState2Health);
    Register(BlasterBallOffset);
    // Both pause opacities are floats, unlike the integer opacities at positions 1 to 3. They are
    // read through m_fValue, and 255 is written as 255.000000 where HudOpacity gives 255.
    Register(kPause_Text_Opacity);
    Register(kPause_Overlay_Opacity);
    Register(Kills_Till_Upgrade);
    Register(Max_Perc_Upgrade);
    // The line format keeps six decimals, so 0.001 is written 0.001000. A default below 0.0000005
    // would appear as zero in the text, though the member would keep its value.
    Register(kBegin_Dive_Chance);
    Register(kDive_Distract_Level);
    Register(kDive_Kill_Level);
    Register(kMax_Enemy_Speed_Low);
    Register(kMax_Enemy_Speed_High);
    Register(kEnemy_Edge_Offset);
    Register(kBall_Release_Impulse);
    Register(kBall_Response);
    // Position 35. Here the order departs from the declarations: the twelve variables up to
    // Max_Ball_Speed take positions 35 to 46, though they are declared after the power-up counts.
    Register(EnemyScore);
    Register(EnemyShootChance);
    Register(EnemyMoveChance);
    Register(EnemyHitpoints);
    Register(EnemyFirePower);
    Register(EnemyFireSpeed);
    Register(EnemyRestPeriod);
    Register(EnemyLowSpeed);
    Register(EnemyHighSpeed);
    Register(EnemyAimSpeed);
    Register(Boss_Scale);
    Register(Max_Ball_Speed);
    // Position 47, following Max_Ball_Speed at 46. Sorting these calls into declaration order
    // would put kPowerUp1 at 35 and change what GetVariable returns for positions 35 to 52.
    Register(kPowerUp1);
    Register(kPowerUp2);
    Register(kPowerUp3);
    Register(kPowerUp4);
    Register(kPowerUp5);
    Register(kRecurring);
    Register(Boss_Start_Perc);
    Register(Boss_Max_Perc);
    // Position 55, with Boss_Invincibility_Time at 56: the reverse of their declaration order.
    Register(BugBlaster_Fire_Time);
    Register(Boss_Invincibility_Time);
    // applyStoredSettings replaces this value with the stored "PLAYEDONCE" flag, or false when the
    // key is absent. In the text a flag is a digit, so the default is written as 0.
    Register(Played_Tutorial);
    // applyStoredSettings touches neither this flag nor the two counters after it, so that step
    // leaves them at false, 5 and 0.
    Register(Rated_Game);
    Register(Plays_Until_Rate_Ask);
    // Position 60, the last, so GetCount gives 61 and GetVariable(61) returns null.
    Register(Rate_Denied_Count);
}

}  // namespace qov
