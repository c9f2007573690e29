/*
 * Turns a running game into replay bytes: the tap callbacks append frames, touches, outside events
 * and task labels to one writer, and m_eState decides which of them count. gameStarting opens the
 * writer with the conditions the game began under, gameEnded closes it and passes the bytes to
 * storeReplay, and gameAbandoned just goes back to Off. A game made inside a frame passes through
 * Setup until that frame ends.
 */
#include "replay/ReplayRecorder.h"

#include <ctime>

#include "engine/Director.h"
#include "replay/GameHooks.h"
#include "replay/ReplayStore.h"

namespace qov {

namespace replay {

ReplayRecorder& ReplayRecorder::inst() {
    static ReplayRecorder recorder;
    return recorder;
}

void ReplayRecorder::install() { qe::setInputTap(this); }

void ReplayRecorder::uninstall() {
    // A tap installed since by someone else stays in place. A recording under way is dropped, not
    // stored.
    if (qe::inputTap() == this) qe::setInputTap(nullptr);
    m_eState = State::Off;
}

void ReplayRecorder::gameStarting(long seed, int track, float lastTouchTime) {
    m_eState = State::Off;
    // The events to record come through the tap, so nothing is begun while another one is
    // installed.
    if (!m_bEnabled || qe::inputTap() != this) return;
    Header header;
    header.gameVersion = QUOVANA_VERSION;
    header.physicsBuild = thisPhysicsBuild();
    header.platform = thisPlatform();
    header.seed = seed;
    header.track = track;
    header.language = m_strLanguage;
    header.startTime = static_cast<std::int64_t>(std::time(nullptr));
    header.lastTouchTime = lastTouchTime;
    header.enteredInFrame = qe::inFrame();
    header.afterUpdate = qe::framePhase() == qe::FramePhase::AfterUpdate;
    const GameHooks& game = gameHooks();
    header.colourMade = game.colourMade && game.colourMade();
    header.entryDt = header.enteredInFrame ? qe::Director::inst()->frameDelta() : 0.0f;
    m_writer.begin(header);
    // The frame that made the game is still running: until frameEnded, completions are written but
    // frames, touches and outside events are not.
    if (header.enteredInFrame) {
        m_eState = State::Setup;
    } else {
        m_writer.setupDone();
        m_eState = State::Playing;
    }
}

void ReplayRecorder::gameEnded(const Trailer& result) {
    if (m_eState != State::Off) {
        Trailer trailer = result;
        // The count of frames written replaces the caller's, in the copy alone: the listener gets
        // the result as passed.
        trailer.frames = m_writer.frames();
        m_strLast = m_writer.finish(trailer);
        m_eState = State::Off;
        m_strLastPath = storeReplay(m_strLast, trailer.score);
    }
    if (m_endListener) m_endListener(result);
}

void ReplayRecorder::gameAbandoned() { m_eState = State::Off; }

void ReplayRecorder::frameStarting(float& dt) {
    if (m_eState != State::Playing) return;
    // dt is a reference, so the game runs on the same rounded value the replay holds.
    if (m_bRoundFrameTimes) dt = roundToTicks(dt);
    m_writer.frame(dt);
}

void ReplayRecorder::frameEnded() {
    if (m_eState != State::Setup) return;
    m_writer.setupDone();
    m_eState = State::Playing;
}

void ReplayRecorder::touches(qe::TouchPhase phase, const qe::TouchSet& touches) {
    if (m_eState != State::Playing) return;
    // The game sees what playback will hand it.
    for (qe::Touch* touch : touches) {
        touch->location = {snapCoordinate(touch->location.x), snapCoordinate(touch->location.y)};
        touch->previousLocation = {snapCoordinate(touch->previousLocation.x),
                                   snapCoordinate(touch->previousLocation.y)};
        touch->startLocation = {snapCoordinate(touch->startLocation.x), snapCoordinate(touch->startLocation.y)};
    }
    m_writer.touches(phase, touches);
}

void ReplayRecorder::outsideEvent(qe::OutsideEvent event) {
    if (m_eState == State::Playing) m_writer.outside(event);
}

void ReplayRecorder::taskRunning(const std::string& label) {
    if (m_eState != State::Off) m_writer.task(label);
}

}  // namespace replay

}  // namespace qov
