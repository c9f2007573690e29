#pragma once
// The effects of each track ("T%d_Tag.ogg", "T%d_Explosion.ogg"), named
// once when a game starts: a hit plays a ready name through the host, or a
// ready id through the engine's player, and builds or looks up nothing.

#include <string>

#include "engine/AudioPlayer.h"

namespace qov {

class TrackSounds {
public:
    static constexpr int kTrackCount = 11;

    TrackSounds();

    // Names for track numbers 1 .. kTrackCount; any other number gets its
    // name built on the spot.
    const std::string& tag(int trackNumber);
    const std::string& explosion(int trackNumber);
    // The engine's ids of the same sounds; any other number is named on the spot.
    qe::SoundId tagId(int trackNumber);
    qe::SoundId explosionId(int trackNumber);

private:
    std::string m_strTag[kTrackCount];
    std::string m_strExplosion[kTrackCount];
    qe::SoundId m_tagIds[kTrackCount];
    qe::SoundId m_explosionIds[kTrackCount];
    std::string m_strOther;
};

}  // namespace qov
