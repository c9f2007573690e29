/*
 * Makes the tag and explosion file names and effect ids of the known tracks once, in the
 * constructor, so later lookups for them only index arrays. Track numbers count from 1 and array
 * slots from 0. Any other number has its name built, and its id asked for, on each call.
 */
#include "game/TrackSounds.h"

namespace qov {

namespace {

std::string trackName(int trackNumber, const char* suffix) { return "T" + std::to_string(trackNumber) + suffix; }

bool knownTrack(int trackNumber) { return trackNumber >= 1 && trackNumber <= TrackSounds::kTrackCount; }

}  // namespace

TrackSounds::TrackSounds() {
    qe::AudioPlayer* audio = qe::AudioPlayer::inst();
    for (int i = 0; i < kTrackCount; ++i) {
        m_strTag[i] = trackName(i + 1, "_Tag.ogg");
        m_strExplosion[i] = trackName(i + 1, "_Explosion.ogg");
        m_tagIds[i] = audio->effectId(m_strTag[i]);
        m_explosionIds[i] = audio->effectId(m_strExplosion[i]);
    }
}

const std::string& TrackSounds::tag(int trackNumber) {
    if (knownTrack(trackNumber)) return m_strTag[trackNumber - 1];
    // explosion() writes the same string, so a reference returned for an unknown track changes
    // with the next such call. Track 0 gives "T0_Tag.ogg".
    m_strOther = trackName(trackNumber, "_Tag.ogg");
    return m_strOther;
}

const std::string& TrackSounds::explosion(int trackNumber) {
    if (knownTrack(trackNumber)) return m_strExplosion[trackNumber - 1];
    m_strOther = trackName(trackNumber, "_Explosion.ogg");
    return m_strOther;
}

qe::SoundId TrackSounds::tagId(int trackNumber) {
    if (knownTrack(trackNumber)) return m_tagIds[trackNumber - 1];
    return qe::AudioPlayer::inst()->effectId(tag(trackNumber));
}

qe::SoundId TrackSounds::explosionId(int trackNumber) {
    if (knownTrack(trackNumber)) return m_explosionIds[trackNumber - 1];
    return qe::AudioPlayer::inst()->effectId(explosion(trackNumber));
}

}  // namespace qov
