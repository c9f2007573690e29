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

// How long a completion may keep a playback waiting before it gives up,
// and over at least how many tries (a watch tries once a frame).
constexpr auto kCompletionWait = std::chrono::seconds(20);
constexpr int kCompletionTries = 600;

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
    m_pScene = game.make ? game.make(header) : nullptr;
    if (!m_pScene || m_pScene->children().empty()) {
        m_pScene.reset();
        m_strError = "the game could not be made";
        return false;
    }
    return enterStage() != Progress::Over;
}

ReplayPlayer::Progress ReplayPlayer::enterStage() {
    // Completions that came in the frame the game was made in.
    if (const Progress released = releaseTasks(); released != Progress::Played) return released;
    if (m_uStep >= m_replay.steps.size() || m_replay.steps[m_uStep].kind != Step::Kind::SetupDone) {
        m_strError = "the replay's start is not one this game makes";
        return Progress::Over;
    }
    ++m_uStep;
    m_bOnStage = true;
    const Header& header = m_replay.header;
    qe::Director* director = qe::Director::inst();
    // Held until the director has it.
    const qe::RefPtr<qe::Scene> scene = std::move(m_pScene);
    if (header.enteredInFrame) {
        // The rest of the frame the game was made in: it goes on stage at
        // that frame's end, or (made after the update) at the next's.
        director->replaceScene(scene.get());
        if (!header.afterUpdate) director->mainLoop(header.entryDt);
    } else if (director->runningScene()) {
        // The game was the first scene of its run, on stage before any
        // frame. The screen shown now (the splash, the high scores) gives
        // way at the end of a frame in which no time passes; the game's
        // schedules wait for its stage.
        director->replaceScene(scene.get());
        director->mainLoop(0.0f);
    } else {
        director->runWithScene(scene.get());
    }
    return Progress::Played;
}

ReplayPlayer::Progress ReplayPlayer::notInYet(const std::string& label) {
    // Given up only after a while and after many tries: a page that got no
    // frames for a time (its tab hidden) has not been waiting meanwhile.
    const auto now = std::chrono::steady_clock::now();
    if (m_iWaitTries++ == 0) m_waitStart = now;
    if (now - m_waitStart > kCompletionWait && m_iWaitTries > kCompletionTries) {
        m_strError = "the recorded completion " + label + " never came";
        return Progress::Over;
    }
    return Progress::Waiting;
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

ReplayPlayer::Progress ReplayPlayer::releaseTasks() {
    while (m_uStep < m_replay.steps.size() && m_replay.steps[m_uStep].kind == Step::Kind::Task) {
        const std::string& label = m_replay.labels[m_replay.steps[m_uStep].first];
        if (!qe::runLabelledTask(label)) return notInYet(label);
        m_iWaitTries = 0;
        ++m_uStep;
    }
    return Progress::Played;
}

ReplayPlayer::Progress ReplayPlayer::advance() {
    // A game that ended before the recorded frames ran out took another
    // course: nothing it will do can match them.
    if (!m_strError.empty() || m_bEnded) return Progress::Over;
    if (!m_bOnStage) return m_pScene ? enterStage() : Progress::Over;
    if (!m_bFrameBegun) {
        if (m_uLeftInRun == 0) {
            // Events up to the next run of frames.
            while (m_uStep < m_replay.steps.size() && m_replay.steps[m_uStep].kind != Step::Kind::Frames)
                deliver(m_replay.steps[m_uStep++]);
            if (m_uStep >= m_replay.steps.size()) return Progress::Over;
            m_uLeftInRun = m_replay.steps[m_uStep].count;
            m_fRunDt = m_replay.steps[m_uStep].dt;
            ++m_uStep;
        }
        --m_uLeftInRun;
        m_bFrameBegun = true;
    }
    // The completions written after a run came in its last frame.
    if (m_uLeftInRun == 0) {
        if (const Progress released = releaseTasks(); released != Progress::Played) return released;
    }
    m_bFrameBegun = false;
    ++m_uFrames;
    m_dGameSeconds += m_fRunDt;
    qe::Director::inst()->mainLoop(m_fRunDt);
    return Progress::Played;
}

bool ReplayPlayer::step() {
    for (;;) {
        const Progress progress = advance();
        if (progress != Progress::Waiting) return progress == Progress::Played;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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
