#include "app/ReplayRun.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/CommandLine.h"
#include "app/ServiceOverlay.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/OnStage.h"
#include "game/GameScene.h"
#include "game/MusicSequencer.h"
#include "platform/Runner.h"
#include "results/HighscoresScene.h"
#include "text/GameText.h"

using namespace qov;

namespace app {

namespace {

constexpr int kFastSteps = 4;

// A game is played back in the language it was played in: one this game
// has no texts for cannot be shown as it was. None named: English.
bool knownLanguage(const std::string& code, std::string& error) {
    if (code.empty() || languageFileCode(code) == code) return true;
    error = "it was played in a language this game does not know (\"" + code + "\")";
    return false;
}

// Over everything the game draws, the dashboard included.
constexpr int kTagZ = 20000;
constexpr qe::Color3B kTagColour{63, 224, 255};  // the Blaster's cyan
constexpr qe::Color3B kSignColour{255, 255, 255};
constexpr int kPausedText = 64;
constexpr int kGameOverText = 51;

// A label of ours on the running scene (moved there when the scene changed).
void keepOnScene(qe::BitmapLabel* label) {
    qe::Node* scene = qe::Director::inst()->runningScene();
    if (!label || !scene || label->parent() == scene) return;
    if (label->parent()) label->removeFromParent(false);
    scene->addChild(label, kTagZ);
}

}  // namespace

bool ReplayRun::load(const std::string& path) {
    m_strPath = path;
    std::string& error = m_strError;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "it is a folder; a replay is a file in one (" + (std::filesystem::path(path) / "*.qovr").string() + ")";
        std::fprintf(stderr, "quovana: cannot play the replay %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    if (!replay::readReplayFile(path, m_replay, error) || !replay::compatible(m_replay.header, error) ||
        !knownLanguage(m_replay.header.language, error)) {
        std::fprintf(stderr, "quovana: cannot play the replay %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    m_pPlayer = std::make_unique<replay::ReplayPlayer>(m_replay);
    return true;
}

// Keeps live pointer and controller input out of the recorded game. Keyboard events are not in the
// list, so the keys set in attach still work.
void ReplayRun::ignoreWindowInput(bool ignore) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEMOTION, SDL_FINGERDOWN, SDL_FINGERUP,
                        SDL_FINGERMOTION, SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP, SDL_CONTROLLERAXISMOTION})
        SDL_EventState(type, ignore ? SDL_IGNORE : SDL_ENABLE);
}

void ReplayRun::detach(qe::Runner& runner) {
    runner.runFrame = nullptr;
    runner.onKey = m_savedKeys;
    ignoreWindowInput(false);
    for (qe::BitmapLabel* label : {m_pTag.get(), m_pSign.get()})
        if (label && label->parent()) label->removeFromParent(false);
}

void ReplayRun::attach(qe::Runner& runner) {
    m_savedKeys = runner.onKey;
    ignoreWindowInput(true);
    runner.runFrame = [this](float dt) { frame(dt); };
    runner.onKey = [this](qe::Key key, bool down) {
        if (!down) return;
        if (key == qe::Key::Space || key == qe::Key::P) m_bPaused = !m_bPaused;
        if (key == qe::Key::Right || key == qe::Key::D) m_bFast = !m_bFast;
        if (key == qe::Key::Escape) m_bLeave = true;
    };
}

void ReplayRun::showState() {
    const qe::Size view = qe::Director::inst()->winSize();
    if (!m_pTag) {
        m_pTag = qe::BitmapLabel::create("REPLAY", "MoxaOnePage.fnt");
        m_pSign = qe::BitmapLabel::create("", "MoxaOnePage.fnt");
        if (!m_pTag || !m_pSign) {
            m_pTag.reset();
            m_pSign.reset();
            return;
        }
        // Top middle: the pause button has the left corner, the chain the right.
        m_pTag->setColor(kTagColour);
        m_pTag->setScale(0.6f);
        m_pTag->setPosition(view.width * 0.5f, view.height - 16.0f);
        m_pSign->setColor(kSignColour);
        m_pSign->setPosition(view.width * 0.5f, view.height * 0.5f + 40.0f);
    }
    keepOnScene(m_pTag.get());
    keepOnScene(m_pSign.get());
    const bool ended = m_bReported;
    m_pTag->setString(m_bFast && !ended && !m_bPaused ? "REPLAY 4x" : "REPLAY");
    const char* sign = "";
    if (ended) {
        sign = qov::GameText::sharedManager()->GetText(kGameOverText);
    } else if (m_bPaused) {
        sign = qov::GameText::sharedManager()->GetText(kPausedText);
    }
    m_pSign->setString(sign);
    m_pSign->setVisible(*sign != '\0' && (!ended || m_fEndShown < kEndSeconds));
}

void ReplayRun::frame(float dt) {
    playFrame(dt);
    showState();  // on the scene the frame left running
}

void ReplayRun::playFrame(float dt) {
    qe::Director* director = qe::Director::inst();
    if (!m_strPlayerName.empty() && director->runningScene() && director->runningScene() != m_pNamedScene) {
        // Each scene of the game played back gets the name anew.
        qe::Node* scene = director->runningScene();
        m_pNamedScene = scene;
        qe::BitmapLabel* name = qe::BitmapLabel::create(m_strPlayerName, "MoxaOnePage.fnt");
        // Between the pause button and the multiplier, under the REPLAY tag.
        name->setAnchorPoint({0.5f, 1.0f});
        name->setPosition(director->winSize().width * 0.5f, director->winSize().height - 30);
        name->setScale(0.45f);
        name->setColor({255, 226, 61});
        scene->addChild(name, 9000);
    }
    if (!m_bStarted) {
        m_bStarted = true;
        if (!m_pPlayer->start()) std::fprintf(stderr, "quovana: %s\n", m_pPlayer->error().c_str());
        return;
    }
    if (m_pPlayer->done() || !m_pPlayer->error().empty()) {
        if (!m_bReported) {
            m_bReported = true;
            const std::string differs = m_pPlayer->mismatch();
            if (!m_pPlayer->error().empty()) std::fprintf(stderr, "quovana: %s\n", m_pPlayer->error().c_str());
            if (differs.empty())
                std::printf("replay: played back as recorded (score %llu after %llu frames)\n",
                            m_pPlayer->result().score, static_cast<unsigned long long>(m_pPlayer->framesRun()));
            else
                std::printf("replay: %s\n", differs.c_str());
        }
        m_fEndShown += dt;
        director->mainLoop(dt);  // the screens after the game go on as usual
        return;
    }
    if (m_bPaused) {
        showState();  // the sign drawn with the frame held
        director->drawScene();
        return;
    }
    // Fast: the frames between two shown ones are not drawn. A recorded
    // frame whose completion is not in yet waits for a later frame of ours
    // (this one shows the game as it stands): the page's one thread must
    // return for a download to finish, and the game plays only its recorded
    // steps, however many of our frames they take.
    qe::Canvas* renderer = director->renderer();
    const int steps = m_bFast ? kFastSteps : 1;
    bool waiting = false;
    for (int i = 0; i < steps && !waiting && !m_pPlayer->done(); ++i) {
        director->setRenderer(i + 1 == steps ? renderer : nullptr);
        waiting = m_pPlayer->advance() == replay::ReplayPlayer::Progress::Waiting;
    }
    director->setRenderer(renderer);
    if (waiting) director->drawScene();
}

int ReplayRun::verify() {
    qe::Director* director = qe::Director::inst();
    qe::Canvas* renderer = director->renderer();
    director->setRenderer(nullptr);  // drawing changes nothing the game keeps
    const auto begin = std::chrono::steady_clock::now();
    bool ran = m_pPlayer->start();
    // What the game went through, for whoever chooses replays to keep.
    int tracks = 0, lastTrack = 0, bugBlasters = 0;
    bool inBugBlaster = false;
    while (ran && m_pPlayer->step()) {
        const GameScene* game = qe::onStage<GameScene>();
        if (!game) continue;
        if (const int track = MusicSequencer::trackNumber(); track != lastTrack && track > 0) {
            lastTrack = track;
            ++tracks;
        }
        const bool bugBlaster = game->powerUps().bugBlasterTime() > 0.0f;
        if (bugBlaster && !inBugBlaster) ++bugBlasters;
        inBugBlaster = bugBlaster;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    director->setRenderer(renderer);
    if (!m_pPlayer->error().empty()) {
        std::printf("replay: does not verify: %s\n", m_pPlayer->error().c_str());
        return 1;
    }
    const replay::Trailer& got = m_pPlayer->result();
    std::printf(
        "replay: score %llu, tags %u, best chain %u; %llu frames, %.1f s of play in %.2f s (%.0f game s per s)\n",
        got.score, got.tags, got.bestChain, static_cast<unsigned long long>(m_pPlayer->framesRun()),
        m_pPlayer->gameSeconds(), wall, wall > 0.0 ? m_pPlayer->gameSeconds() / wall : 0.0);
    const std::string differs = m_pPlayer->mismatch();
    if (!differs.empty()) {
        std::printf("replay: does not verify: %s\n", differs.c_str());
        return 1;
    }
    std::printf("replay: the game played %d track%s and %d Bug Blaster%s\n", tracks, tracks == 1 ? "" : "s",
                bugBlasters, bugBlasters == 1 ? "" : "s");
    std::printf("replay: verified: the result is the recorded one\n");
    return 0;
}

ChosenReplay::~ChosenReplay() {
    // While leaving, detach has already been done; a second one would put the saved key handler
    // over whatever was set since.
    if (m_pRun && !m_bLeaving) m_pRun->detach(m_runner);
}

bool ChosenReplay::beforeFrame() {
    qe::Director* director = qe::Director::inst();
    if (m_pRun && m_bLeaving) {
        if (!director->nextScene()) {
            m_pRun.reset();
            m_bLeaving = false;
        }
    } else if (m_pRun && m_pRun->finished()) {
        m_pRun->detach(m_runner);
        m_bLeaving = true;
        director->replaceScene(HighscoresScene::scene(0));
    }
    const std::string path = replay::ReplayPlayer::takePlaybackRequest();
    if (!path.empty() && !m_pRun && m_bAllowed) {
        m_pRun = std::make_unique<ReplayRun>();
        m_pRun->setPlayerName(m_strPlayerName);
        m_strPlayerName.clear();
        if (m_pRun->load(path)) {
            m_pRun->attach(m_runner);
        } else {
            // The player chose it on a screen: the screen says why nothing plays.
            showNotice("This replay cannot be played: " + m_pRun->error());
            m_pRun.reset();
        }
    }
    return m_pRun != nullptr;
}

}  // namespace app
