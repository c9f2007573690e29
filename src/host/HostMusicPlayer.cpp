/*
 * Plays music tracks as decoded chunks on SDL_mixer channels, so that several can sound together.
 * m_tracks holds one entry per name with its flags, chunk and channel. preloadAsync() or play()
 * hands a file to the decoder; the answer arrives on the main thread in finishLoad(), which stores
 * the chunk, starts the track if play() asked for it, and makes the reports owed. Where nothing is
 * to be decoded, the same flags are kept without a chunk. Request numbers, m_pAlive and
 * m_uGeneration sort out answers that come too late.
 */
#include "host/HostMusicPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Resources.h"
#include "host/HostLog.h"
#include "host/LayerFadeIn.h"
#include "host/MixerDevice.h"
#ifdef __EMSCRIPTEN__
#include "platform/RemoteAssets.h"
#endif

namespace qhost {

// False without an open device, or when s_bSkipUnheard is set and SDL runs its dummy driver, which
// nobody hears. New tracks then count as loaded without a chunk, and playing or pausing them
// changes only their flags.
bool HostMusicPlayer::decodes() {
    if (!mixerDeviceOpen()) return false;
    if (!s_bSkipUnheard) return true;
    const char* driver = SDL_GetCurrentAudioDriver();
    return !(driver && SDL_strcmp(driver, "dummy") == 0);
}

namespace {
// The game starts its frames on a preload report: a replay says when it came.
std::string musicLabel(const std::string& name) { return "music:" + name; }
}  // namespace

// Callbacks keep a weak_ptr to m_pAlive and learn from lock() whether the player still exists.
HostMusicPlayer::HostMusicPlayer(PreloadReport report)
    : m_report(std::move(report)), m_pAlive(std::make_shared<HostMusicPlayer*>(this)) {}

HostMusicPlayer::~HostMusicPlayer() {
    // Reset before the tracks are freed: a decode that ends later then frees its own chunk instead
    // of calling into a dead object.
    m_pAlive.reset();
    freeAll();
}

HostMusicPlayer::Track* HostMusicPlayer::find(const std::string& name) {
    auto it = m_tracks.find(name);
    return it == m_tracks.end() ? nullptr : &it->second;
}

const HostMusicPlayer::Track* HostMusicPlayer::find(const std::string& name) const {
    auto it = m_tracks.find(name);
    return it == m_tracks.end() ? nullptr : &it->second;
}

HostMusicPlayer::Track* HostMusicPlayer::known(const std::string& name, const char* operation) {
    // Tracks that ended by themselves are let go first, so the caller does not act on a stale
    // bPlaying.
    releaseFinishedChannels();
    Track* track = find(name);
    if (!track)
        qe::logPrint(qe::LogPriority::Debug, kHostLogTag, "Music %s is not loaded; %s ignored", name.c_str(),
                     operation);
    return track;
}

bool HostMusicPlayer::channelStillPlays(const Track& track) const {
    // The channel may have passed to another sound, so its chunk must still be this track's. That
    // alone is not enough: the mixer remembers the last chunk after it has ended.
    return track.iChannel >= 0 && track.pChunk && Mix_GetChunk(track.iChannel) == track.pChunk &&
           Mix_Playing(track.iChannel);
}

// A file played once ends by itself (and a closed device ends everything):
// its channel is free again and it no longer counts as playing.
void HostMusicPlayer::releaseFinishedChannels() {
    for (auto& [name, track] : m_tracks) {
        // A track with channel -1 is waiting for its decode or playing silently, and keeps
        // bPlaying.
        if (track.iChannel >= 0 && !channelStillPlays(track)) {
            track.iChannel = -1;
            track.bPlaying = false;
            track.bPaused = false;
        }
    }
}

void HostMusicPlayer::preloadAsync(const std::string& name) {
    releaseFinishedChannels();
    if (Track* track = find(name)) {
        // Each call is owed one report: two calls while the file is decoding bring the count up by
        // 2, and finishLoad() then reports for both.
        ++track->iReports;
        if (decodes() && !track->pChunk && !track->bLoading) {
            startLoad(name, *track);
        } else if (!track->bLoading) {
            // The report comes through the queue, not from inside this call. Two such calls in a
            // row post two messages; the first makes both reports and clears the count, the second
            // makes none.
            postReports(name, track->uRequest);
        }
        return;
    }

    std::string path = qe::Resources::inst().fullPath(name);
#ifdef __EMSCRIPTEN__
    if (path.empty()) path = qe::remoteAssetPath(name);  // fetched by the decoder
#endif
    if (path.empty()) {
        qe::logPrint(qe::LogPriority::Warn, kHostLogTag, "Music %s not found", name.c_str());
        // Reported all the same, so a game waiting for its music still starts.
        std::weak_ptr<HostMusicPlayer*> alive = m_pAlive;
        // With no track there is no request number to compare, so the generation serves: end()
        // raises it, and a report posted before that is dropped.
        qe::postToMainThread(musicLabel(name), [alive, generation = m_uGeneration, name] {
            auto self = alive.lock();
            if (self && (*self)->m_uGeneration == generation) (*self)->m_report(name);
        });
        return;
    }

    Track& track = m_tracks[name];
    track.strPath = path;
    track.iReports = 1;
    if (decodes()) {
        startLoad(name, track);
    } else {
        track.bLoaded = true;
        track.uRequest = m_uNextRequest++;
        postReports(name, track.uRequest);
    }
}

void HostMusicPlayer::startLoad(const std::string& name, Track& track) {
    // A fresh number marks this load. If a track loading as request 4 is unloaded and loaded again
    // as 5, the answer to 4 no longer matches and finishLoad() frees its chunk.
    track.uRequest = m_uNextRequest++;
    track.bLoading = true;
    std::weak_ptr<HostMusicPlayer*> alive = m_pAlive;
    m_decoder.decode(
        track.strPath,
        [alive, name, request = track.uRequest](Mix_Chunk* chunk, const std::string& error) {
            auto self = alive.lock();
            if (!self) {
                // The chunk belongs to the callback until finishLoad() takes it, so with the
                // player gone it must be freed here.
                if (chunk) Mix_FreeChunk(chunk);
                return;
            }
            (*self)->finishLoad(name, request, chunk, error);
        },
        musicLabel(name));
}

void HostMusicPlayer::postReports(const std::string& name, unsigned request) {
    std::weak_ptr<HostMusicPlayer*> alive = m_pAlive;
    qe::postToMainThread(musicLabel(name), [alive, name, request] {
        if (auto self = alive.lock()) (*self)->finishLoad(name, request, nullptr, std::string());
    });
}

// Runs on the main thread: a decode has ended, or reports are due for a file
// already loaded.
void HostMusicPlayer::finishLoad(const std::string& name, unsigned request, Mix_Chunk* chunk,
                                 const std::string& error) {
    Track* track = find(name);
    if (!track || track->uRequest != request) {  // unloaded or ended meanwhile
        if (chunk) Mix_FreeChunk(chunk);
        return;
    }
    if (track->bLoading) {
        track->bLoading = false;
        if (chunk) {
            track->pChunk = chunk;
            track->bLoaded = true;
            // Set before the start, so the track comes in at the current volume.
            applyVolume(*track);
            // play() was called before the decode was done; a track stopped in the meantime stays
            // silent.
            if (track->bPlaying) startChannel(name, *track);
        } else {
            qe::logPrint(qe::LogPriority::Warn, kHostLogTag, "Cannot decode music %s: %s", name.c_str(), error.c_str());
            track->bLoaded = false;
            track->bPlaying = false;
        }
    }
    // Taken and cleared before the reports, since a report may unload or preload this track and
    // the pointer must not be used after it. A failed decode is reported too, so a waiting game
    // goes on.
    const int reports = track->iReports;
    track->iReports = 0;
    if (!track->bLoaded) m_tracks.erase(name);  // a later play or preload tries again
    // The report may call straight back into us (the game starts its music).
    for (int i = 0; i < reports; ++i) m_report(name);
}

void HostMusicPlayer::play(const std::string& name, bool loop) {
    releaseFinishedChannels();
    Track* track = find(name);
    if (!track) {
        const std::string path = qe::Resources::inst().fullPath(name);
        if (path.empty()) {
            qe::logPrint(qe::LogPriority::Warn, kHostLogTag, "Music %s not found", name.c_str());
            return;
        }
        track = &m_tracks[name];
        track->strPath = path;
        if (!decodes()) {
            track->bLoaded = true;
            track->uRequest = m_uNextRequest++;
        }
    }
    track->bLoop = loop;
    track->bPaused = false;
    track->bPlaying = true;
    // Of the cases left out here, a track still decoding is started by finishLoad() because
    // bPlaying is now set, and one that is not decoded at all just keeps its flags.
    if (decodes() && !track->pChunk && !track->bLoading) {
        startLoad(name, *track);  // plays when the decode is done
    } else if (track->pChunk && !track->bLoading) {
        // Playing again starts from the beginning. The old channel is given up first, so the track
        // does not sound twice and may take the same channel again.
        haltChannel(*track);
        startChannel(name, *track);
    }
}

void HostMusicPlayer::startChannel(const std::string& name, Track& track) {
    int channel = -1;
    for (int candidate = 0; candidate < kChannelCount && channel < 0; ++candidate) {
        // A channel is free when no track claims it and the mixer is not playing on it; the lowest
        // one wins, so with 0 and 1 in use the track gets 2, if there is one.
        const bool taken = std::any_of(m_tracks.begin(), m_tracks.end(),
                                       [candidate](const auto& entry) { return entry.second.iChannel == candidate; });
        if (!taken && !Mix_Playing(candidate)) channel = candidate;
    }
    if (channel < 0) {
        qe::logPrint(qe::LogPriority::Warn, kHostLogTag, "No free channel for music %s", name.c_str());
        track.bPlaying = false;
        return;
    }
    Mix_Volume(channel, MIX_MAX_VOLUME);  // the volume is the chunk's
    fadeInChannel(channel);               // no click where the layer comes in
    // A chunk looped by the mixer repeats sample for sample: no gap, no seam.
    if (Mix_PlayChannel(channel, track.pChunk, track.bLoop ? -1 : 0) < 0) {
        qe::logPrint(qe::LogPriority::Warn, kHostLogTag, "Cannot play music %s: %s", name.c_str(), Mix_GetError());
        track.bPlaying = false;
        return;
    }
    track.iChannel = channel;
    // pause() may have come while there was no channel to pause; the flag takes effect here.
    if (track.bPaused) Mix_Pause(channel);
}

void HostMusicPlayer::haltChannel(Track& track) {
    // Only a channel that still plays this track's chunk is halted; the track forgets its number
    // either way.
    if (channelStillPlays(track)) Mix_HaltChannel(track.iChannel);
    track.iChannel = -1;
}

void HostMusicPlayer::pause(const std::string& name) {
    Track* track = known(name, "pause");
    if (!track || !track->bPlaying || track->bPaused) return;
    track->bPaused = true;
    if (channelStillPlays(*track)) Mix_Pause(track->iChannel);
}

void HostMusicPlayer::resume(const std::string& name) {
    Track* track = known(name, "resume");
    if (!track || !track->bPlaying || !track->bPaused) return;
    track->bPaused = false;
    if (channelStillPlays(*track)) Mix_Resume(track->iChannel);
}

void HostMusicPlayer::stop(const std::string& name) {
    Track* track = known(name, "stop");
    if (!track) return;
    haltChannel(*track);
    // Cleared during a decode too, so finishLoad() keeps the chunk without starting it. A loaded
    // chunk stays for the next play().
    track->bPlaying = false;
    track->bPaused = false;
}

void HostMusicPlayer::unload(const std::string& name) {
    Track* track = known(name, "unload");
    if (!track) return;
    haltChannel(*track);
    if (track->pChunk) Mix_FreeChunk(track->pChunk);
    // With the entry gone, a decode still running finds no matching request and its chunk is freed
    // on arrival.
    m_tracks.erase(name);
}

void HostMusicPlayer::rewind(const std::string& name) {
    Track* track = known(name, "rewind");
    // Without a channel there is nothing to rewind: a waiting track starts from the beginning
    // anyway.
    if (!track || !channelStillPlays(*track)) return;
    const int channel = track->iChannel;
    Mix_HaltChannel(channel);
    fadeInChannel(channel);
    Mix_PlayChannel(channel, track->pChunk, track->bLoop ? -1 : 0);
    // The restart would undo a pause, so it is set again.
    if (track->bPaused) Mix_Pause(channel);
}

bool HostMusicPlayer::isPlaying(const std::string& name) const {
    const Track* track = find(name);
    if (!track || !track->bPlaying || track->bPaused) return false;
    // Without a channel it is waiting for its decode, or playing silently.
    return track->iChannel < 0 || channelStillPlays(*track);
}

void HostMusicPlayer::setVolume(float volume) {
    // std::clamp would let a NaN through, and it has no meaningful integer volume.
    if (std::isnan(volume)) return;
    m_fVolume = std::clamp(volume, 0.0f, 1.0f);
    for (auto& [name, track] : m_tracks) applyVolume(track);
}

void HostMusicPlayer::applyVolume(Track& track) const {
    // MIX_MAX_VOLUME is 128, so 0.5 gives 64. A track without a chunk gets its volume in
    // finishLoad().
    if (track.pChunk) Mix_VolumeChunk(track.pChunk, static_cast<int>(std::lround(m_fVolume * MIX_MAX_VOLUME)));
}

void HostMusicPlayer::end() {
    // The player can be used again afterwards. Answers from before find their track gone or their
    // request number changed, and the new generation stops the reports for missing files.
    m_decoder.cancelQueued();
    freeAll();
    ++m_uGeneration;
}

void HostMusicPlayer::freeAll() {
    for (auto& [name, track] : m_tracks) {
        haltChannel(track);
        if (track.pChunk) Mix_FreeChunk(track.pChunk);
    }
    m_tracks.clear();
}

bool HostMusicPlayer::isLoaded(const std::string& name) const {
    const Track* track = find(name);
    // Also true for a track kept without a chunk because nothing is decoded.
    return track && track->bLoaded;
}

bool HostMusicPlayer::isPaused(const std::string& name) const {
    const Track* track = find(name);
    return track && track->bPlaying && track->bPaused;
}

int HostMusicPlayer::channelOf(const std::string& name) const {
    const Track* track = find(name);
    // Gives -1 for a track that is unknown, waiting, silent or finished; a paused one still has
    // its channel.
    return track && channelStillPlays(*track) ? track->iChannel : -1;
}

}  // namespace qhost
