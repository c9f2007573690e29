#pragma once
// A test that starts from an empty settings store in its own directory.

#include <gtest/gtest.h>

#include "engine/StoredSettings.h"
#include "support/TestSupport.h"

class FreshStore : public ::testing::Test {
protected:
    void SetUp() override { startEmpty(); }

    // A new, empty data directory.
    static void startEmpty() {
        qe::StoredSettings::setDataDirectory(qt::makeTempDirectory("settings"));
        store().reload();
    }

    static qe::StoredSettings& store() { return *qe::StoredSettings::inst(); }
    // What a new run of the program sees: only what reached the file.
    static void restart() { store().reload(); }
};
