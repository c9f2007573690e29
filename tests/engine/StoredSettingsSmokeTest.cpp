/*
 * Sets one float, flushes, rereads the file and expects the text with six decimals, the form in
 * which the float is stored.
 */
#include <gtest/gtest.h>

#include "engine/StoredSettings.h"
#include "support/TestSupport.h"

TEST(StoredSettings, RoundTripsThroughTheFile) {
    qe::StoredSettings::setDataDirectory(qt::makeTempDirectory("settings"));
    qe::StoredSettings* store = qe::StoredSettings::inst();
    store->reload();
    store->setFloatForKey("SFXVol", 0.35f);
    ASSERT_TRUE(store->flush());
    store->reload();
    EXPECT_EQ(store->getStringForKey("SFXVol"), "0.350000");
}
