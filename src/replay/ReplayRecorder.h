#pragma once
// Records every game as the inputs that made it: installed as the engine's
// input tap, it starts when a game is made and writes the replay into the
// data folder's "replays/" when that game ends on its own (a game left
// through the menu keeps none). Off while a replay plays back.

#include <functional>
#include <string>

#include "engine/InputTap.h"
#include "replay/ReplayFile.h"

namespace qov {

namespace replay {

class ReplayRecorder : public qe::InputTap {
public:
    static ReplayRecorder& inst();

    // Becomes the engine's input tap.
    void install();
    void uninstall();
    // Off: games are not recorded (playing back, or viewing only).
    void setEnabled(bool on) { m_bEnabled = on; }
    bool enabled() const { return m_bEnabled; }
    // The language file code games are played in.
    void setLanguage(std::string code) { m_strLanguage = std::move(code); }
    const std::string& language() const { return m_strLanguage; }
    // A window's frame times are arbitrary: kept to whole ticks.
    void setRoundFrameTimes(bool on) { m_bRoundFrameTimes = on; }

    // From the game: it was just made with this seed, on this track.
    void gameStarting(long seed, int track, float lastTouchTime);
    // The game ended on its own with this result; stores the replay. Also
    // tells the end listener (playback), recording or not.
    void gameEnded(const Trailer& result);
    // The game went away without an end (left through the menu).
    void gameAbandoned();
    bool recording() const { return m_eState != State::Off; }

    // Who hears each game's end (a playback checks its result).
    void setEndListener(std::function<void(const Trailer&)> listener) { m_endListener = std::move(listener); }
    // The bytes of the last finished recording, and where they went ("" if
    // nowhere: no data folder, or the settings kept in memory only).
    const std::string& lastReplay() const { return m_strLast; }
    const std::string& lastPath() const { return m_strLastPath; }

    // InputTap
    void frameStarting(float& dt) override;
    void frameEnded() override;
    void touches(qe::TouchPhase phase, const qe::TouchSet& touches) override;
    void outsideEvent(qe::OutsideEvent event) override;
    void taskRunning(const std::string& label) override;

private:
    enum class State { Off, Setup, Playing };
    ReplayRecorder() = default;

    ReplayWriter m_writer;
    State m_eState = State::Off;
    bool m_bEnabled = true;
    bool m_bRoundFrameTimes = false;
    std::string m_strLanguage = "en";
    std::string m_strLast;
    std::string m_strLastPath;
    std::function<void(const Trailer&)> m_endListener;
};

}  // namespace replay

}  // namespace qov
