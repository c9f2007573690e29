#pragma once
// Short sounds of the desktop host played once by file name (the tag sound
// on the quarter beat). They come from the SoundBank the engine shares, are mixed on
// any free effects channel and counted with the engine's copies of the same
// name (EffectVoices: three at most, the newest wins). Without an audio device nothing is heard and
// nothing is kept. Main thread only.

#include <map>
#include <set>
#include <string>

struct Mix_Chunk;

namespace qhost {

class HostSoundPlayer {
public:
    HostSoundPlayer() = default;
    ~HostSoundPlayer();
    HostSoundPlayer(const HostSoundPlayer&) = delete;
    HostSoundPlayer& operator=(const HostSoundPlayer&) = delete;

    void preload(const std::string& name);
    void play(const std::string& name);
    // Stops every playing copy of the sound.
    void stop(const std::string& name);

    void setVolume(float volume);  // 0 .. 1
    // The one volume of the short sounds, the engine's effects volume.
    float volume() const;

    // Stops and frees every sound.
    void end();

    bool isLoaded(const std::string& name) const { return m_chunks.count(name) != 0; }
    // Copies of the sound playing now.
    int playingCount(const std::string& name) const;

private:
    Mix_Chunk* chunkFor(const std::string& name);
    // Whether the channel still sounds the copy of name started here.
    bool ownCopy(int channel, const std::string& name) const;

    struct Copy {
        std::string strName;
        unsigned long long ullStart = 0;
    };

    std::map<std::string, Mix_Chunk*> m_chunks;
    std::map<int, Copy> m_started;    // channel -> the copy started there last
    std::set<std::string> m_sFailed;  // logged once, not retried every beat
};

}  // namespace qhost
