#pragma once
// Every tuning value of the game, as members of one object that lives for
// the whole run. Game code reads a member at the moment of use, e.g.
// GameGlobal::inst().MaxEnemies.m_iValue; nothing is looked up by name on
// the frame path.
//
// Members are declared (and so constructed) in one order and registered in
// another: the EnemyScore..Max_Ball_Speed block is registered before the
// kPowerUp1..kRecurring block, and BugBlaster_Fire_Time before
// Boss_Invincibility_Time. Registration order is the order of positions,
// of Find's search and of the tuning file's lines.

#include "config/GVar.h"
#include "config/Global.h"

namespace qov {

class GameGlobal : public Global {
public:
    // The one the game uses: built on first call, destroyed at exit.
    static GameGlobal& inst();

    // Every variable at its compiled-in default. The game has only the one
    // from inst(); tests build their own to start from the defaults.
    GameGlobal();

    // Background, HUD and score display.
    GFloat BgScrollSpeed;
    GInt BgOpacity;
    GInt HudOpacity;
    GInt ScoreOpacity;

    // The enemy field.
    GInt MaxEnemies;
    GFloat RespawnInterval;

    // Audio: the two volumes come from the stored settings at start-up.
    GFloat BGMVolume;
    GFloat SFXVolume;
    GInt BgAudioLoopBeats;
    GFloat BgAudioBPM;

    // Chains.
    GInt ComboRange1;
    GInt ComboRange2;
    GInt ComboRange3;
    GInt ComboRange4;
    GFloat ComboAward1;
    GFloat ComboAward2;
    GFloat ComboAward3;
    GFloat ComboAward4;

    // The Blaster.
    GFloat BlasterElevation;
    GFloat BlasterHitPoints;
    GFloat BlasterDownState1Health;
    GFloat BlasterDownState2Health;
    GFloat BlasterBallOffset;

    // Pause screen.
    GFloat kPause_Text_Opacity;
    GFloat kPause_Overlay_Opacity;

    // Enemy upgrades and dives.
    GInt Kills_Till_Upgrade;
    GFloat Max_Perc_Upgrade;
    GFloat kBegin_Dive_Chance;
    GFloat kDive_Distract_Level;
    GFloat kDive_Kill_Level;
    GFloat kMax_Enemy_Speed_Low;
    GFloat kMax_Enemy_Speed_High;
    GFloat kEnemy_Edge_Offset;

    // The ball on the Blaster.
    GFloat kBall_Release_Impulse;
    GFloat kBall_Response;

    // Tag counts that release power-ups.
    GInt kPowerUp1;
    GInt kPowerUp2;
    GInt kPowerUp3;
    GInt kPowerUp4;
    GInt kPowerUp5;
    GInt kRecurring;

    // Enemies at level one, bosses, the ball's speed cap.
    GInt EnemyScore;
    GFloat EnemyShootChance;
    GFloat EnemyMoveChance;
    GFloat EnemyHitpoints;
    GFloat EnemyFirePower;
    GFloat EnemyFireSpeed;
    GFloat EnemyRestPeriod;
    GFloat EnemyLowSpeed;
    GFloat EnemyHighSpeed;
    GFloat EnemyAimSpeed;
    GFloat Boss_Scale;
    GFloat Max_Ball_Speed;

    // Bosses on the last layer, the Bug Blaster.
    GFloat Boss_Start_Perc;
    GFloat Boss_Max_Perc;
    GFloat Boss_Invincibility_Time;
    GFloat BugBlaster_Fire_Time;

    // Kept across runs, and the rating prompt.
    GBool Played_Tutorial;
    GBool Rated_Game;
    GInt Plays_Until_Rate_Ask;
    GInt Rate_Denied_Count;
};

}  // namespace qov
