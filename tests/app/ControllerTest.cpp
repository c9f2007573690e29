// Game controllers, plugged in and out as SDL's virtual devices, through the
// runner's event handling into the controls and the game.

#include <cmath>

#include "app/ControlsFixture.h"

using namespace qov;

namespace {

using app::DesktopControls;
using qe::TouchPhase;

// A virtual controller with SDL's standard layout.
class VirtualPad {
public:
    // Attaching can fail, and the handle then stays null. A constructor can't use ASSERT, so
    // callers check ok() before they press anything.
    VirtualPad() {
        SDL_VirtualJoystickDesc desc;
        // Every field not set below has to be zero, the optional callbacks among them.
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        m_iIndex = SDL_JoystickAttachVirtualEx(&desc);
        // The setters below work on an open joystick, not on a device index, so the pad keeps its
        // own handle.
        if (m_iIndex >= 0) m_pJoystick = SDL_JoystickOpen(m_iIndex);
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool ok() const { return m_pJoystick != nullptr; }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(m_pJoystick, b, down ? 1 : 0); }
    void axis(SDL_GameControllerAxis a, int value) {
        SDL_JoystickSetVirtualAxis(m_pJoystick, a, static_cast<Sint16>(value));
    }
    // May be called twice: a test unplugs by hand and the destructor comes later, when the null
    // handle ends it at once.
    void unplug() {
        if (!m_pJoystick) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(m_pJoystick);
        SDL_JoystickClose(m_pJoystick);
        m_pJoystick = nullptr;
        // Device indices shift as other pads come and go, so the device is looked up by its
        // instance id, read before the handle was closed.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

private:
    int m_iIndex = -1;
    SDL_Joystick* m_pJoystick = nullptr;
};

class ControllerTest : public dt::ControlsFixture {
protected:
    // The pump hands the runner the event of the new device; without it the count would still be
    // 0.
    void SetUp() override {
        ControlsFixture::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        pad = std::make_unique<VirtualPad>();
        ASSERT_TRUE(pad->ok()) << SDL_GetError();
        pump();
        ASSERT_EQ(runner.controllerCount(), 1);
    }
    // The pad goes while SDL's controller subsystem is still up, and the pump lets the runner
    // handle the removal before the subsystem and the base fixture are taken down.
    void TearDown() override {
        pad.reset();
        pump();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        ControlsFixture::TearDown();
    }
    // What the frame loop does with the queue.
    void pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) runner.handleEvent(event);
    }
    // Events are pumped before each frame, so what a test has just pressed counts in the very next
    // one.
    void padFrames(int n) {
        for (int i = 0; i < n; ++i) {
            pump();
            frame();
        }
    }

    std::unique_ptr<VirtualPad> pad;
};

TEST_F(ControllerTest, TheDpadAndTheStickDragAndTheStickHasADeadZone) {
    startGame();
    const float start = shipPoint().x;
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    padFrames(20);
    EXPECT_TRUE(dragging());
    EXPECT_GT(shipPoint().x, start + 20.0f);
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    padFrames(40);
    EXPECT_FALSE(dragging());

    // Pushed past half way it holds; eased back short of a third it lets go.
    struct Step {
        int value;
        bool held;
    };
    const float before = shipPoint().x;
    // The same -12000 (about 0.37 of full travel) is not held when coming from rest, but still
    // held after -20000 (0.61); -8000 (0.24) ends it.
    for (const Step s : {Step{-12000, false}, Step{-20000, true}, Step{-12000, true}, Step{-8000, false}}) {
        SCOPED_TRACE(s.value);
        pad->axis(SDL_CONTROLLER_AXIS_LEFTX, s.value);
        padFrames(1);
        // The first frame brings the new value in; only the movement over the second one tells
        // whether the stick is held.
        const float x = controls.fingerLocation().x;
        padFrames(1);
        EXPECT_EQ(controls.fingerLocation().x < x, s.held);
    }
    EXPECT_LT(shipPoint().x, before);
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    padFrames(40);
    // Dragging alone, however long, must not launch the ball.
    EXPECT_TRUE(ballDocked());
}

TEST_F(ControllerTest, SouthLaunchesAndStartPauses) {
    startGame();
    // Press and release need a pump between them: a virtual pad reports its state when polled, so
    // a button set and cleared before that would go unseen.
    pad->button(SDL_CONTROLLER_BUTTON_A, true);
    padFrames(2);
    pad->button(SDL_CONTROLLER_BUTTON_A, false);
    padFrames(1);
    EXPECT_FALSE(ballDocked());
    // One press makes two touches, the double tap that launches.
    EXPECT_EQ(recorder->ofPhase(TouchPhase::Began).size(), 2u);

    pad->button(SDL_CONTROLLER_BUTTON_START, true);
    padFrames(1);
    pad->button(SDL_CONTROLLER_BUTTON_START, false);
    padFrames(1);
    EXPECT_TRUE(game->getInPause());
    // East resumes, as the back button of a pause screen would.
    pad->button(SDL_CONTROLLER_BUTTON_B, true);
    padFrames(1);
    pad->button(SDL_CONTROLLER_BUTTON_B, false);
    padFrames(1);
    EXPECT_FALSE(game->getInPause());
}

TEST_F(ControllerTest, UnpluggingWhileHeldLetsGoAndAnotherPadCanTakeOver) {
    startGame();
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    padFrames(45);
    ASSERT_TRUE(dragging());
    pad->unplug();
    padFrames(1);
    EXPECT_EQ(runner.controllerCount(), 0);
    EXPECT_FALSE(dragging());  // nothing stays pressed

    // The old pad is destroyed only after the new one is attached; already unplugged, it has
    // nothing left to detach.
    pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->ok());
    padFrames(1);
    EXPECT_EQ(runner.controllerCount(), 1);
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    padFrames(3);
    EXPECT_TRUE(dragging());
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
}

TEST_F(ControllerTest, AButtonHeldOnTwoPadsIsHeldUntilBothLetGo) {
    startGame();
    // Destroyed at the end of the test body, so its removal event is still pumped in TearDown.
    VirtualPad second;
    ASSERT_TRUE(second.ok());
    pump();
    ASSERT_EQ(runner.controllerCount(), 2);
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    second.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    padFrames(45);
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    padFrames(2);
    const float x = controls.fingerLocation().x;
    padFrames(2);
    EXPECT_GT(controls.fingerLocation().x, x);  // still moving
    second.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    padFrames(2);
    EXPECT_FALSE(dragging());
}

}  // namespace
