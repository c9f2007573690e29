#pragma once
// The keyboard and game controllers on the desktop. They play through the
// same touch handlers a finger uses, so every rule of the game holds as it
// is. In a game, left and right (arrows, A / D, the stick, the d-pad) drag
// the Blaster with a virtual finger that begins on the ship and travels at
// a steady speed, and Space (the south button) is a double tap above the
// ship. On every other screen, and in the pause menu, the arrows move a
// drawn highlight between the menu items and Enter (Space, the south
// button) touches the highlighted item, or the middle of a screen that has
// no menu. Escape, P and the start button pause and resume; Escape (and
// the east button) also close the dashboard. Out of a game Escape goes
// back a screen, and on the main menu it quits (Ctrl+Q quits anywhere:
// the runner sees to that).

#include <array>

#include "engine/Application.h"
#include "engine/Geometry.h"
#include "platform/Runner.h"

namespace qov {
class GameScene;
}  // namespace qov

namespace qe {
class Menu;
class MenuItem;
}  // namespace qe

namespace app {

using qov::GameScene;

// The game scene on stage, if a game is running.
GameScene* runningGame();

class DesktopControls {
public:
    // Touch ids of the virtual fingers, apart from the mouse (0) and real
    // fingers (1 and up).
    static constexpr int kDragFinger = 101;
    static constexpr int kTapFinger = 102;
    // Points per second the drag finger travels.
    static constexpr float kDragSpeed = 300.0f;
    // The finger runs at most this far ahead of the ship (points), so it
    // turns back at once after the ship met a wall.
    static constexpr float kMaxLead = 40.0f;
    // How far above the ship the launch taps land (points): the ball goes
    // straight up.
    static constexpr float kTapHeight = 80.0f;
    // Seconds of play time within which a touch counts as the second tap
    // of a double tap (the game's rule, mirrored here to keep the drag
    // finger from tapping by accident).
    static constexpr float kDoubleTapTime = 0.6f;
    // A direction held in a menu repeats after this long, then this often.
    static constexpr float kRepeatDelay = 0.4f;
    static constexpr float kRepeatInterval = 0.12f;
    // One step of a slider's thumb (points of its 200-point groove).
    static constexpr float kSliderStep = 10.0f;

    // Takes the runner's key, controller and pointer events (and lets go of
    // them when it goes); call beforeFrame once per frame.
    explicit DesktopControls(qe::Runner& runner);
    ~DesktopControls();
    DesktopControls(const DesktopControls&) = delete;
    DesktopControls& operator=(const DesktopControls&) = delete;

    void key(qe::Key key, bool down);
    void padButton(qe::PadButton button, bool down);
    // A real mouse button or finger went down: the pointer takes over from
    // the menu highlight.
    void pointerDown();
    // Moves the drag finger, gives the launch taps, repeats held menu
    // directions, and hides the pointer during play.
    void beforeFrame(float dt);

    bool fingerDown() const { return m_bFingerDown; }
    qe::Point fingerLocation() const { return m_finger; }

private:
    // kPause: P and start; kBack: Escape (also closes the dashboard);
    // kCancel: the east button (closes the dashboard, resumes a pause).
    enum Control { kLeft, kRight, kUp, kDown, kConfirm, kPause, kBack, kCancel, kControlCount };
    // `source` tells the inputs apart, so a control stays held while any
    // of its inputs is down.
    void press(unsigned source, Control control, bool down);
    void pressed(Control control);

    // Play.
    void playFrame(GameScene* game, float dt);
    void beginFinger(GameScene* game);
    void moveFinger(qe::Point to);
    void liftFinger();
    void tap(qe::Point at);
    static qe::Point shipPoint(GameScene* game);

    // Menus.
    void menuFrame(float dt);
    void moveHighlight(Control direction);
    void confirmInMenu();
    void clearHighlights();
    // Escape out of a game: back a screen, or quit from the main menu.
    void goBack();

    bool held(Control control) const { return m_held[control] != 0; }

    qe::Runner& m_runner;
    std::array<unsigned, kControlCount> m_held{};  // one bit per input holding each

    // The drag finger, and the game it was put down in.
    bool m_bFingerDown = false;
    bool m_bFingerRefused = false;  // the game took no drag: wait for a new press
    const GameScene* m_pFingerGame = nullptr;
    qe::Point m_finger;
    int m_iPendingTaps = 0;

    // Menu navigation.
    bool m_bNavigating = false;  // keys in use: keep a highlight on every screen
    Control m_eRepeat = kControlCount;
    float m_fRepeatTimer = 0.0f;
};

}  // namespace app
