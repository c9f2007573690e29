#pragma once
// The one application object: launch sets up the director, the tuning
// values and the stored choices and runs the splash; background and
// foreground pause and resume the game.

#include "engine/Application.h"

namespace qov {

class GameApp : public qe::Application {
public:
    GameApp() = default;
    ~GameApp() override;

    bool initInstance() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    virtual void applicationWillResignActive();
    virtual void applicationDidBecomeActive();
    void applicationDidReceiveMemoryWarning() override;
    virtual void applicationWillTerminate();
    virtual void applicationSignificantTimeChange();
    virtual void release();

    // The one instance, or nullptr before the first native-init.
    static GameApp* instance();
};

// What the host's renderer does when it gets its drawing surface (pixels):
// the first time, make the view, the application, and launch it; later
// (the surface was recreated) reload every texture and the render state.
void nativeInit(int surfaceWidth, int surfaceHeight);

// The scene launch runs first; "splash" unless the desktop asked for another.
void setFirstSceneName(const char* name);

}  // namespace qov
