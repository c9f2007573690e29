#include "game/TrackSounds.h"

namespace {

std::string trackName(int trackNumber, const char* suffix) { return "T" + std::to_string(trackNumber) + suffix; }

}  // namespace

TrackSounds::TrackSounds() {
    for (int i = 0; i < kTrackCount; ++i) {
        m_strTag[i] = trackName(i + 1, "_Tag.ogg");
        m_strExplosion[i] = trackName(i + 1, "_Explosion.ogg");
    }
}

const std::string& TrackSounds::tag(int trackNumber) {
    if (trackNumber >= 1 && trackNumber <= kTrackCount) return m_strTag[trackNumber - 1];
    m_strOther = trackName(trackNumber, "_Tag.ogg");
    return m_strOther;
}

const std::string& TrackSounds::explosion(int trackNumber) {
    if (trackNumber >= 1 && trackNumber <= kTrackCount) return m_strExplosion[trackNumber - 1];
    m_strOther = trackName(trackNumber, "_Explosion.ogg");
    return m_strOther;
}
