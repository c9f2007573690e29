#include "replay/ReplayPlayer.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <thread>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/MainThread.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "replay/GameHooks.h"
#include "replay/ReplayRecorder.h"

namespace qov {

namespace replay {

namespace {

// How long a completion may keep a playback waiting before it gives up.
constexpr auto kCompletionWait = std::chrono::seconds(20);

int s_iPlayers = 0;
bool s_bDelivering = false;
std::string s_strRequest;

}  // namespace

ReplayPlayer::ReplayPlayer(Replay replay) : m_replay(std::move(replay)) { ++s_iPlayers; }

bool ReplayPlayer::liveInputBlocked() { return s_iPlayers > 0 && !s_bDelivering; }
bool ReplayPlayer::playingBack() { return s_iPlayers > 0; }
void ReplayPlayer::requestPlayback(std::string path) { s_strRequest = std::move(path); }

std::string ReplayPlayer::takePlaybackRequest() {
    std::string path;
    path.swap(s_strRequest);
    return path;
}

ReplayPlayer::~ReplayPlayer() {
    --s_iPlayers;
    if (m_bBorrowed && gameHooks().giveBack) gameHooks().giveBack();
    qe::holdLabelledTasks(false);
    ReplayRecorder::inst().setEndListener(nullptr);
    ReplayRecorder::inst().setEnabled(true);
}

bool ReplayPlayer::start() {
    const Header& header = m_replay.header;
    ReplayRecorder& recorder = ReplayRecorder::inst();
    recorder.setEnabled(false);
    recorder.setEndListener([this](const Trailer& result) {
        if (m_bEnded) return;
        m_bEnded = true;
        m_result = result;
        m_result.frames = m_uFrames;
    });
    qe::holdLabelledTasks(true);
    const GameHooks& game = gameHooks();
    if (!m_bBorrowed && game.borrow) {
        game.borrow();
        m_bBorrowed = true;
    }
    qe::Scene* scene = game.make ? game.make(header) : nullptr;
    if (!scene || scene->children().empty()) {
        m_strError = "the game could not be made";
        return false;
    }
    qe::Director* director = qe::Director::inst();
    // Completions that came in the frame the game was made in.
    while (m_uStep < m_replay.steps.size() && m_replay.steps[m_uStep].kind == Step::Kind::Task) {
        if (!runTask(m_replay.labels[m_replay.steps[m_uStep].first])) return false;
        ++m_uStep;
    }
    if (m_uStep >= m_replay.steps.size() || m_replay.steps[m_uStep].kind != Step::Kind::SetupDone) {
        m_strError = "the replay's start is not one this game makes";
        return false;
    }
    ++m_uStep;
    if (header.enteredInFrame) {
        // The rest of the frame the game was made in: it goes on stage at
        // that frame's end, or (made after the update) at the next's.
        director->replaceScene(scene);
        if (!header.afterUpdate) director->mainLoop(header.entryDt);
    } else if (director->runningScene()) {
        // The game was the first scene of its run, on stage before any
        // frame. The screen shown now (the splash, the high scores) gives
        // way at the end of a frame in which no time passes; the game's
        // schedules wait for its stage.
        director->replaceScene(scene);
        director->mainLoop(0.0f);
    } else {
        director->runWithScene(scene);
    }
    return true;
}

bool ReplayPlayer::runTask(const std::string& label) {
    const auto giveUp = std::chrono::steady_clock::now() + kCompletionWait;
    while (!qe::runLabelledTask(label)) {
        if (std::chrono::steady_clock::now() > giveUp) {
            m_strError = "the recorded completion " + label + " never came";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void ReplayPlayer::deliver(const Step& step) {
    if (step.kind == Step::Kind::Outside) {
        s_bDelivering = true;
        qe::Application* app = qe::Application::shared();
        const GameHooks& game = gameHooks();
        switch (step.event) {
            case qe::OutsideEvent::Background:
                if (app) app->applicationDidEnterBackground();
                break;
            case qe::OutsideEvent::Foreground:
                if (app) app->applicationWillEnterForeground();
                break;
            case qe::OutsideEvent::MemoryWarning:
                if (app) app->applicationDidReceiveMemoryWarning();
                break;
            case qe::OutsideEvent::PauseKey:
            case qe::OutsideEvent::ResumeKey:
                if (game.key) game.key(step.event);
                break;
            case qe::OutsideEvent::Count: break;
        }
        s_bDelivering = false;
        return;
    }
    // A touch set: the same Touch per id for its whole life, as a window keeps.
    qe::TouchSet set;
    for (std::uint32_t i = 0; i < step.count; ++i) {
        const RecordedTouch& recorded = m_replay.touches[step.first + i];
        Finger* finger = nullptr;
        for (Finger& f : m_fingers)
            if (f.used && f.touch.id == recorded.id) finger = &f;
        if (!finger) {
            for (Finger& f : m_fingers)
                if (!f.used) {
                    finger = &f;
                    break;
                }
            if (!finger) finger = &m_fingers[0];
            finger->used = true;
            finger->touch.id = recorded.id;
            finger->touch.location = finger->touch.startLocation = {recorded.x, recorded.y};
        }
        qe::Touch& touch = finger->touch;
        const qe::Point at{recorded.x, recorded.y};
        if (step.phase == qe::TouchPhase::Began) {
            touch.startLocation = touch.previousLocation = touch.location = at;
        } else {
            touch.previousLocation = touch.location;
            touch.location = at;
        }
        set.add(&touch);
    }
    qe::Director::inst()->touchDispatcher().dispatch(step.phase, set);
}

bool ReplayPlayer::releaseTasks() {
    while (m_uStep < m_replay.steps.size() && m_replay.steps[m_uStep].kind == Step::Kind::Task) {
        if (!runTask(m_replay.labels[m_replay.steps[m_uStep].first])) return false;
        ++m_uStep;
    }
    return true;
}

bool ReplayPlayer::step() {
    // A game that ended before the recorded frames ran out took another
    // course: nothing it will do can match them.
    if (!m_strError.empty() || m_bEnded) return false;
    if (m_uLeftInRun == 0) {
        // Events up to the next run of frames.
        while (m_uStep < m_replay.steps.size() && m_replay.steps[m_uStep].kind != Step::Kind::Frames)
            deliver(m_replay.steps[m_uStep++]);
        if (m_uStep >= m_replay.steps.size()) return false;
        m_uLeftInRun = m_replay.steps[m_uStep].count;
        m_fRunDt = m_replay.steps[m_uStep].dt;
        ++m_uStep;
    }
    // The completions written after a run came in its last frame.
    --m_uLeftInRun;
    if (m_uLeftInRun == 0 && !releaseTasks()) return false;
    ++m_uFrames;
    m_dGameSeconds += m_fRunDt;
    qe::Director::inst()->mainLoop(m_fRunDt);
    return true;
}

std::string ReplayPlayer::mismatch() const {
    const Trailer& want = m_replay.trailer;
    if (!m_bEnded) return "the game did not end where the recording did";
    const Trailer& got = m_result;
    char line[512];
    if (got.score != want.score || got.tags != want.tags || got.bestChain != want.bestChain ||
        got.blasterX != want.blasterX || got.blasterY != want.blasterY || got.ballX != want.ballX ||
        got.ballY != want.ballY || got.frames != want.frames) {
        std::snprintf(line, sizeof line,
                      "replayed score %llu, tags %u, best chain %u, blaster (%.6f, %.6f), ball (%.6f, %.6f) after %llu "
                      "frames; recorded score %llu, tags %u, best chain %u, blaster (%.6f, %.6f), ball (%.6f, %.6f) "
                      "after %llu frames",
                      got.score, got.tags, got.bestChain, static_cast<double>(got.blasterX),
                      static_cast<double>(got.blasterY), static_cast<double>(got.ballX), static_cast<double>(got.ballY),
                      static_cast<unsigned long long>(got.frames), want.score, want.tags, want.bestChain,
                      static_cast<double>(want.blasterX), static_cast<double>(want.blasterY),
                      static_cast<double>(want.ballX), static_cast<double>(want.ballY),
                      static_cast<unsigned long long>(want.frames));
        return line;
    }
    return {};
}

}  // namespace replay

}  // namespace qov
