#pragma once
// Runs the scenes: the frame loop (main-thread tasks, actions and
// schedules, the scene change, drawing, the autorelease pool), the window
// size, pause and resume, and the touch dispatcher.

#include "engine/ActionManager.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"
#include "engine/TouchDispatcher.h"

namespace qe {

class Node;
class Canvas;

// What drives the frames: the display's refresh (vsync) or a timer.
enum class DirectorType { Timer = 0, DisplayLink = 3 };

class Director {
public:
    static Director* inst();

    // --- View. The design size is portrait (320 x 480); landscape
    // orientations swap it, so the game sees 480 x 320.
    void setDesignSize(Size size) { m_designSize = size; }
    bool hasView() const { return m_bHasView; }
    void setHasView(bool has) { m_bHasView = has; }
    // Orientation values: 0, 1 portrait; 2, 3 landscape.
    void setDeviceOrientation(int orientation) { m_iOrientation = orientation; }
    int deviceOrientation() const { return m_iOrientation; }
    Size winSize() const;
    bool setDirectorType(DirectorType type);
    DirectorType directorType() const { return m_eType; }
    void setAnimationInterval(double seconds) { m_dAnimationInterval = seconds; }
    double animationInterval() const { return m_dAnimationInterval; }
    void setDisplayStats(bool on) { m_bDisplayStats = on; }
    bool displayStats() const { return m_bDisplayStats; }
    // Puts the renderer's defaults back (after the drawing surface was
    // recreated); our renderer keeps no state between frames, so this only
    // recomputes the viewport on the next frame.
    void setDefaultRenderState() {}

    // --- Scenes. Any node can be a scene; scenes change between frames.
    void runWithScene(Node* scene);
    void replaceScene(Node* scene);
    Node* runningScene() const { return m_pRunning.get(); }
    Node* nextScene() const { return m_pNext.get(); }
    // Whether the scene change at the next frame sends cleanup to the
    // outgoing scene (always, for replaceScene).
    bool sendCleanupToScene() const { return m_bSendCleanup; }

    // --- Frames
    // One frame of dt seconds: tasks posted from other threads, actions and
    // schedules (unless paused), a pending scene change, drawing (when a
    // renderer is set), the autorelease pool.
    void mainLoop(float dt);
    void drawScene();
    void pause();
    void resume();
    bool isPaused() const { return m_bPaused; }
    // The next frame counts as zero time (after a long stall).
    void setNextDeltaTimeZero(bool zero) { m_bNextDeltaZero = zero; }
    unsigned long long totalFrames() const { return m_uFrames; }
    // The step of the frame running now (or of the last one), s.
    float frameDelta() const { return m_fFrameDt; }
    double totalTime() const { return m_dTotalTime; }

    // Frees cached textures and frames nobody uses.
    void purgeCachedData();
    // Ends the program's scenes; the runner's loop stops.
    void end();
    bool hasEnded() const { return m_bEnded; }

    Canvas* renderer() const { return m_pRenderer; }
    void setRenderer(Canvas* renderer) { m_pRenderer = renderer; }

    Scheduler& scheduler() { return m_scheduler; }
    ActionManager& actionManager() { return m_actionManager; }
    TouchDispatcher& touchDispatcher() { return m_touchDispatcher; }

    // Drops every scene, action and schedule and starts afresh (tests, and
    // the end of the program).
    void reset();

private:
    Director() = default;
    void setNextScene();

    Size m_designSize{320.0f, 480.0f};
    bool m_bHasView = false;
    int m_iOrientation = 0;
    DirectorType m_eType = DirectorType::Timer;
    double m_dAnimationInterval = 1.0 / 60.0;
    bool m_bDisplayStats = false;

    RefPtr<Node> m_pRunning;
    RefPtr<Node> m_pNext;
    bool m_bSendCleanup = true;
    bool m_bPaused = false;
    bool m_bNextDeltaZero = false;
    bool m_bEnded = false;
    unsigned long long m_uFrames = 0;
    double m_dTotalTime = 0.0;
    float m_fFrameDt = 0.0f;

    Canvas* m_pRenderer = nullptr;
    ActionManager m_actionManager;
    Scheduler m_scheduler;
    TouchDispatcher m_touchDispatcher;
};

}  // namespace qe
