#include "config/StoredTuning.h"

#include <cmath>

#include "config/GameGlobal.h"
#include "config/SettingsKeys.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"

namespace qov {

namespace {

// A hand-edited or damaged settings file must not give the mixer a volume
// of NaN, or of more than full.
float storedVolume(const qe::StoredSettings& store, const char* key, float defaultValue) {
    const float stored = store.getFloatForKey(key, defaultValue);
    float volume = stored;
    if (std::isnan(stored))
        volume = defaultValue;
    else if (stored < 0.0f)
        volume = 0.0f;
    else if (stored > 1.0f)
        volume = 1.0f;
    if (volume != stored)  // true for NaN as well
        qe::logPrint(qe::LogPriority::Warn, qe::kDefaultLogTag, "Stored %s of %f is out of range; using %f", key,
                     static_cast<double>(stored), static_cast<double>(volume));
    return volume;
}

}  // namespace

void applyStoredSettings(GameGlobal& global) {
    const qe::StoredSettings* store = qe::StoredSettings::inst();
    if (!store) return;
    global.BGMVolume.m_fValue = storedVolume(*store, kKeyBGMVol, kDefaultBGMVol);
    global.SFXVolume.m_fValue = storedVolume(*store, kKeySFXVol, kDefaultSFXVol);
    global.Played_Tutorial.m_bValue = store->getBoolForKey(kKeyPlayedOnce, kDefaultPlayedOnce);
}

}  // namespace qov
