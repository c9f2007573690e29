#pragma once
// The application object the platform drives: launched once, then told
// when it goes to the background and comes back.

namespace qe {

// Keys the desktop passes on (the game was made for touch; these stand in
// for a finger and the device's buttons).
enum class Key { Unknown, Escape, Back, Left, Right, Up, Down, Enter, Space, P, A, D, W, S };

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* shared() { return s_pShared; }

    virtual bool initInstance() { return true; }
    // Sets up the director and runs the first scene.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationDidReceiveMemoryWarning() {}

    // The application loop's start: launches the application.
    int run();

private:
    static Application* s_pShared;
};

}  // namespace qe
