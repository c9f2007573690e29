#pragma once
// The effect names of each track ("T%d_Tag.ogg", "T%d_Explosion.ogg"),
// built once when a game starts, so a hit plays a ready name instead of
// formatting one.

#include <string>

class TrackSounds {
public:
    static constexpr int kTrackCount = 11;

    TrackSounds();

    // Names for track numbers 1 .. kTrackCount; any other number gets its
    // name built on the spot, as it always was.
    const std::string& tag(int trackNumber);
    const std::string& explosion(int trackNumber);

private:
    std::string m_strTag[kTrackCount];
    std::string m_strExplosion[kTrackCount];
    std::string m_strOther;
};
