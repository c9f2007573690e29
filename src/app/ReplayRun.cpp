#include "app/ReplayRun.h"

#include <chrono>
#include <cstdio>

#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "platform/Runner.h"
#include "results/HighscoresScene.h"

using namespace qov;

namespace app {

namespace {
constexpr int kFastSteps = 4;
}

bool ReplayRun::load(const std::string& path) {
    m_strPath = path;
    std::string error;
    if (!replay::readReplayFile(path, m_replay, error) || !replay::compatible(m_replay.header, error)) {
        std::fprintf(stderr, "quovana: cannot play the replay %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    m_pPlayer = std::make_unique<replay::ReplayPlayer>(m_replay);
    return true;
}

void ReplayRun::ignoreWindowInput(bool ignore) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEMOTION, SDL_FINGERDOWN, SDL_FINGERUP,
                        SDL_FINGERMOTION, SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP, SDL_CONTROLLERAXISMOTION})
        SDL_EventState(type, ignore ? SDL_IGNORE : SDL_ENABLE);
}

void ReplayRun::detach(qe::Runner& runner) {
    runner.runFrame = nullptr;
    runner.onKey = m_savedKeys;
    ignoreWindowInput(false);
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

void ReplayRun::frame(float dt) {
    qe::Director* director = qe::Director::inst();
    if (!m_strPlayerName.empty() && director->runningScene() && director->runningScene() != m_pNamedScene) {
        // Each scene of the game played back gets the name anew.
        qe::Node* scene = director->runningScene();
        m_pNamedScene = scene;
        qe::BitmapLabel* name = qe::BitmapLabel::create(m_strPlayerName, "MoxaOnePage.fnt");
        name->setAnchorPoint({0.5f, 1.0f});  // between the pause button and the multiplier
        name->setPosition(director->winSize().width * 0.5f, director->winSize().height - 6);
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
            std::printf("replay: %s\n", differs.empty() ? "played back as recorded" : differs.c_str());
        }
        director->mainLoop(dt);  // the screens after the game go on as usual
        return;
    }
    if (m_bPaused) {
        director->drawScene();
        return;
    }
    // Fast: the frames between two shown ones are not drawn.
    qe::Canvas* renderer = director->renderer();
    const int steps = m_bFast ? kFastSteps : 1;
    for (int i = 0; i < steps && !m_pPlayer->done(); ++i) {
        director->setRenderer(i + 1 == steps ? renderer : nullptr);
        m_pPlayer->step();
    }
    director->setRenderer(renderer);
}

int ReplayRun::verify() {
    qe::Director* director = qe::Director::inst();
    qe::Canvas* renderer = director->renderer();
    director->setRenderer(nullptr);  // drawing changes nothing the game keeps
    const auto begin = std::chrono::steady_clock::now();
    bool ran = m_pPlayer->start();
    while (ran && m_pPlayer->step()) {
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
    std::printf("replay: verified: the result is the recorded one\n");
    return 0;
}

ChosenReplay::~ChosenReplay() {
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
        if (m_pRun->load(path))
            m_pRun->attach(m_runner);
        else
            m_pRun.reset();
    }
    return m_pRun != nullptr;
}

}  // namespace app
