/*
 * Checks how applyStoredSettings carries the two volumes and the played-once flag from the
 * settings store into a GameGlobal. Each test begins with an empty store, puts in what it needs,
 * applies it to a new object and compares the members.
 */
#include <gtest/gtest.h>

#include <string>

#include "FreshStore.h"
#include "config/GameGlobal.h"
#include "config/SettingsKeys.h"
#include "config/StoredTuning.h"

using namespace qov;

using StoredTuningTest = FreshStore;

TEST_F(StoredTuningTest, FirstRunTakesTheStoredDefaultsOverTheTable) {
    GameGlobal global;
    // Set to true so that the false below proves the flag was overwritten.
    global.Played_Tutorial.m_bValue = true;  // whatever was there before
    applyStoredSettings(global);
    EXPECT_EQ(global.BGMVolume.m_fValue, 1.0f);
    // The table's default is 1.0; with nothing stored, 0.35 replaces it.
    EXPECT_EQ(global.SFXVolume.m_fValue, 0.35f);
    EXPECT_FALSE(global.Played_Tutorial.m_bValue);
    // Nothing else moves.
    EXPECT_EQ(global.MaxEnemies.m_iValue, 50);
}

TEST_F(StoredTuningTest, StoredValuesWinAtTheNextStart) {
    store().setFloatForKey(kKeyBGMVol, 0.25f);
    store().setFloatForKey(kKeySFXVol, 0.8f);
    store().setBoolForKey(kKeyPlayedOnce, true);
    ASSERT_TRUE(store().flush());
    restart();

    GameGlobal global;
    applyStoredSettings(global);
    EXPECT_EQ(global.BGMVolume.m_fValue, 0.25f);
    EXPECT_EQ(global.SFXVolume.m_fValue, 0.8f);
    EXPECT_TRUE(global.Played_Tutorial.m_bValue);
}

TEST_F(StoredTuningTest, AbsurdStoredVolumesAreClampedIntoRange) {
    struct Case {
        const char* m_strStored;
        float m_fBGM;  // default 1.0
        float m_fSFX;  // default 0.35
    };
    // Text that gives no number, "nan" included, falls back to each volume's default. Everything
    // else is held between 0 and 1, so "1.5" and "inf" become 1.
    const Case cases[] = {
        {"nan", 1.0f, 0.35f}, {"inf", 1.0f, 1.0f},   {"-inf", 0.0f, 0.0f},     {"1.5", 1.0f, 1.0f},
        {"-0.2", 0.0f, 0.0f}, {"oops", 1.0f, 0.35f}, {"0.000000", 0.0f, 0.0f}, {"1.000000", 1.0f, 1.0f},
    };
    qt::LogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_strStored);
        store().setStringForKey(kKeyBGMVol, c.m_strStored);
        store().setStringForKey(kKeySFXVol, c.m_strStored);
        GameGlobal global;
        applyStoredSettings(global);
        EXPECT_EQ(global.BGMVolume.m_fValue, c.m_fBGM);
        EXPECT_EQ(global.SFXVolume.m_fValue, c.m_fSFX);
    }
}
