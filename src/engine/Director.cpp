/*
 * Drives the running scene frame by frame and swaps scenes between updating and drawing.
 * replaceScene only records the next scene; mainLoop makes the change through setNextScene once
 * actions and schedules have run, then draws whatever is running. After end() the loop does
 * nothing until reset() clears the flag.
 */
#include "engine/Director.h"

#include "engine/Assert.h"
#include "engine/Canvas.h"
#include "engine/InputTap.h"
#include "engine/MainThread.h"
#include "engine/Node.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"

namespace qe {

namespace {
// Frames between looks for textures nobody has held for a while.
constexpr unsigned long long kIdleTexturesEvery = 60;
}  // namespace

Director* Director::inst() {
    static Director director;
    return &director;
}

Size Director::winSize() const {
    const bool landscape = m_iOrientation == 2 || m_iOrientation == 3;
    return landscape ? Size(m_designSize.height, m_designSize.width) : m_designSize;
}

bool Director::setDirectorType(DirectorType type) {
    m_eType = type;
    return true;
}

// The first scene is entered at once; with one already running, the change waits for the next
// frame's switch. A null scene is ignored.
void Director::runWithScene(Node* scene) {
    QE_ASSERT(!scene || !scene->parent(), "a scene that is a child of another node");
    if (!scene || m_pRunning) {
        replaceScene(scene);
        return;
    }
    m_pRunning = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Node* scene) {
    if (!scene) return;
    QE_ASSERT(!scene->parent(), "a scene that is a child of another node");
    m_bSendCleanup = true;
    // A second call before the switch overwrites the first, whose scene is then never entered from
    // here.
    m_pNext = scene;
}

void Director::setNextScene() {
    const bool runningIsTransition = dynamic_cast<TransitionScene*>(m_pRunning.get()) != nullptr;
    const bool newIsTransition = dynamic_cast<TransitionScene*>(m_pNext.get()) != nullptr;
    // This reference keeps the old scene alive through its exit calls and the reassignment of
    // m_pRunning.
    RefPtr<Node> outgoing = m_pRunning;
    // A transition keeps the outgoing scene on stage until it finishes.
    if (!newIsTransition && outgoing) {
        outgoing->onExit();
        if (m_bSendCleanup) outgoing->cleanup();
    }
    m_pRunning = m_pNext;
    m_pNext.reset();
    // After a transition the enter calls are skipped, so this relies on the incoming scene having
    // been entered already.
    if (!runningIsTransition && m_pRunning) {
        m_pRunning->onEnter();
        m_pRunning->onEnterTransitionDidFinish();
    }
}

void Director::mainLoop(float dt) {
    if (m_bEnded) return;
    InputTap* tap = inputTap();
    if (tap) tap->frameStarting(dt);
    m_fFrameDt = dt;
    setFramePhase(FramePhase::BeforeUpdate);
    runMainThreadTasks();
    // Tested after the posted tasks, so a task can still zero this frame. frameDelta() keeps the
    // step passed in, and the flag is used up even while paused.
    if (m_bNextDeltaZero) {
        dt = 0.0f;
        m_bNextDeltaZero = false;
    }
    if (!m_bPaused) {
        // Actions first, then schedules, in the order they were made.
        m_actionManager.update(dt);
        m_scheduler.update(dt);
        m_dTotalTime += dt;
    }
    setFramePhase(FramePhase::AfterUpdate);
    if (m_pNext) setNextScene();
    drawScene();
    ++m_uFrames;
    // Drained after drawing, so objects autoreleased during the updates last until the frame is
    // drawn.
    AutoreleasePool::inst().drain();
    if (m_uFrames % kIdleTexturesEvery == 0) TextureCache::inst()->releaseIdle(m_uFrames);
    setFramePhase(FramePhase::Outside);
    if (tap) tap->frameEnded();
}

void Director::drawScene() {
    if (!m_pRenderer) return;
    m_pRenderer->beginFrame();
    if (m_pRunning) m_pRunning->visit(*m_pRenderer, AffineTransform::identity());
    m_pRenderer->endFrame();
}

void Director::pause() { m_bPaused = true; }
void Director::resume() { m_bPaused = false; }

void Director::purgeCachedData() {
    SpriteFrameCache::inst()->removeUnusedSpriteFrames();
    TextureCache::inst()->removeUnusedTextures();
}

void Director::end() {
    if (m_bEnded) return;
    // Set before the exit calls, so an end() made from within them returns at once.
    m_bEnded = true;
    if (m_pRunning) {
        m_pRunning->onExit();
        m_pRunning->cleanup();
    }
    m_pRunning.reset();
    m_pNext.reset();
}

// Scenes leave before the managers are emptied, and the pool is drained once both have let go. The
// renderer, design size and orientation are kept.
void Director::reset() {
    if (m_pRunning) {
        m_pRunning->onExit();
        m_pRunning->cleanup();
    }
    m_pRunning.reset();
    m_pNext.reset();
    m_actionManager.removeAll();
    m_scheduler.removeAll();
    m_touchDispatcher.removeAll();
    m_touchDispatcher.setEnabled(true);
    AutoreleasePool::inst().drain();
    m_bPaused = false;
    m_bEnded = false;
    m_bNextDeltaZero = false;
    m_uFrames = 0;
    m_dTotalTime = 0.0;
}

}  // namespace qe
