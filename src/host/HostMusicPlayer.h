#pragma once
// The in-game music of the desktop host, by file name: layers decoded ahead
// on a worker thread, each loop played from memory on a mixer channel the
// engine keeps back for us, so it repeats sample for sample without a gap.
//
// Without an open audio device the same state is kept in memory (loaded,
// playing, paused by name) and preloads still report, so the game behaves
// the same, silently. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/AudioPlayer.h"
#include "host/MusicDecoder.h"

struct Mix_Chunk;

namespace qhost {

class HostMusicPlayer {
public:
    // Told on the main thread, once per preload request, that the file is
    // ready, or that it never will be (missing or undecodable): a game whose
    // music is missing still starts.
    using PreloadReport = std::function<void(const std::string& name)>;

    // The reserved mixer channels music may use: 0 .. kChannelCount - 1.
    static constexpr int kChannelCount = qe::AudioPlayer::kReservedMusicChannels;

    explicit HostMusicPlayer(PreloadReport report);
    ~HostMusicPlayer();
    HostMusicPlayer(const HostMusicPlayer&) = delete;
    HostMusicPlayer& operator=(const HostMusicPlayer&) = delete;

    void preloadAsync(const std::string& name);
    // Starts from the beginning. A file not yet loaded starts as soon as its
    // decode is done.
    void play(const std::string& name, bool loop);
    void pause(const std::string& name);
    void resume(const std::string& name);
    // Stops; the decoded file stays for the next play.
    void stop(const std::string& name);
    // Stops and frees the file; a decode in progress is dropped unreported.
    void unload(const std::string& name);
    // Back to the beginning, keeping playing or paused as it was.
    void rewind(const std::string& name);
    // Playing and not paused.
    bool isPlaying(const std::string& name) const;

    void setVolume(float volume);  // 0 .. 1
    float volume() const { return m_fVolume; }

    // Stops and frees everything; preloads still in progress never report.
    void end();

    // Headless runs on SDL's dummy driver: nothing hears the mix, so the
    // layers are not decoded at all and are kept as on a machine without a
    // device (silent, loaded, reported on the frame a decode would have
    // reported). The game's clock runs on the tempo, never on the decoded
    // audio, so the run is the same frame for frame.
    static void setSkipUnheard(bool on) { s_bSkipUnheard = on; }

    // For tests and the dashboard.
    bool isLoaded(const std::string& name) const;
    bool isPaused(const std::string& name) const;
    // The mixer channel the file plays on, or -1.
    int channelOf(const std::string& name) const;

private:
    // Whether layers are decoded and played: a device is open and someone
    // may hear it.
    static bool decodes();
    static inline bool s_bSkipUnheard = false;

    struct Track {
        std::string strPath;
        Mix_Chunk* pChunk = nullptr;  // null while decoding, or when silent
        unsigned uRequest = 0;        // the load this track waits for or came from
        int iReports = 0;             // preload requests not yet reported
        int iChannel = -1;
        bool bLoading = false;
        bool bLoaded = false;   // decoded, or known to exist while silent
        bool bPlaying = false;  // started (or waiting to start) and not stopped
        bool bPaused = false;
        bool bLoop = true;
    };

    Track* find(const std::string& name);
    const Track* find(const std::string& name) const;
    // Finds the track for an operation, or logs that the name is unknown.
    Track* known(const std::string& name, const char* operation);
    bool channelStillPlays(const Track& track) const;
    void releaseFinishedChannels();
    void startLoad(const std::string& name, Track& track);
    void finishLoad(const std::string& name, unsigned request, Mix_Chunk* chunk, const std::string& error);
    void postReports(const std::string& name, unsigned request);
    void startChannel(const std::string& name, Track& track);
    void haltChannel(Track& track);
    void applyVolume(Track& track) const;
    void freeAll();

    PreloadReport m_report;
    std::map<std::string, Track> m_tracks;
    unsigned m_uNextRequest = 1;
    unsigned m_uGeneration = 0;  // bumped by end(): earlier reports are void
    float m_fVolume = 1.0f;
    // Tasks on the main-thread queue hold this weakly: they may run after us.
    std::shared_ptr<HostMusicPlayer*> m_pAlive;
    MusicDecoder m_decoder;
};

}  // namespace qhost
