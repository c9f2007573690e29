#include "app/DesktopControls.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/ServiceDashboard.h"
#include "app/ServiceOverlay.h"
#include "engine/Director.h"
#include "engine/InputTap.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"
#include "engine/Transition.h"
#include "entities/Blaster.h"
#include "frontend/MainMenuScene.h"
#include "frontend/SliderThumb.h"
#include "frontend/SliderTouchLogic.h"
#include "game/GameScene.h"

using namespace qov;

namespace app {

namespace {

// Bits of the inputs that hold a control: keys by their number, controller
// buttons after them.
constexpr unsigned kPadSourceBase = 16;

struct Candidate {
    qe::Menu* menu;
    qe::MenuItem* item;
    qe::Point centre;  // window points
    qe::Rect reach;    // what it covers on screen; a slider's thumb, the whole groove
};

Candidate makeCandidate(qe::Menu* menu, qe::MenuItem* item) {
    const qe::Size size = item->contentSize();
    Candidate c{menu, item, item->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f}), {}};
    const qe::Point a = item->convertToWorldSpace({0, 0});
    const qe::Point b = item->convertToWorldSpace({size.width, size.height});
    float minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    if (dynamic_cast<SliderTouchLogic*>(menu)) {
        const float half = (maxX - minX) * 0.5f;
        minX = menu->convertToWorldSpace({-SliderTouchLogic::kHalfRange, 0}).x - half;
        maxX = menu->convertToWorldSpace({SliderTouchLogic::kHalfRange, 0}).x + half;
    }
    const float minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    c.reach = {minX, minY, maxX - minX, maxY - minY};
    return c;
}

// How far apart two spans are (0 when they overlap).
float gap(float lo1, float hi1, float lo2, float hi2) { return std::max({0.0f, lo2 - hi1, lo1 - hi2}); }

// Every menu below `node`, shown or not.
void collectMenus(qe::Node* node, std::vector<qe::Menu*>& out) {
    for (const auto& child : node->children()) {
        if (auto* menu = dynamic_cast<qe::Menu*>(child.get()))
            out.push_back(menu);
        else
            collectMenus(child.get(), out);
    }
}

// The items a key can reach now: enabled, shown, on the screen (not still
// sliding in from beyond its edge), in menus that take touches, in tree
// order. None during a scene change (touches are off then) or while the
// dashboard covers everything. In the pause screen the pause button stays
// out of the way.
std::vector<Candidate> reachableItems() {
    std::vector<Candidate> out;
    qe::Director* director = qe::Director::inst();
    qe::Node* scene = director->runningScene();
    if (!scene || dynamic_cast<qe::TransitionScene*>(scene) || !director->touchDispatcher().isEnabled()) return out;
    if (DashboardOverlay::current() || ServiceDashboard::current()) return out;
    const GameScene* game = runningGame();
    const qe::Menu* excluded = game && game->getInPause() ? game->view().pauseButtonMenu : nullptr;
    const qe::Size win = director->winSize();
    std::vector<qe::Menu*> menus;
    collectMenus(scene, menus);
    for (qe::Menu* menu : menus) {
        if (menu == excluded || !menu->isRunning() || !menu->isTouchEnabled() || !menu->onVisibleBranch()) continue;
        for (qe::MenuItem* item : menu->items()) {
            if (!item->isVisible() || !item->isEnabled()) continue;
            const Candidate c = makeCandidate(menu, item);
            if (c.centre.x >= 0 && c.centre.x <= win.width && c.centre.y >= 0 && c.centre.y <= win.height)
                out.push_back(c);
        }
    }
    return out;
}

const Candidate* highlighted(const std::vector<Candidate>& items) {
    for (const Candidate& c : items)
        if (c.menu->highlightedItem() == c.item) return &c;
    return nullptr;
}

void highlight(const std::vector<Candidate>& items, const Candidate& chosen) {
    for (const Candidate& c : items)
        if (c.menu != chosen.menu) c.menu->setHighlightedItem(nullptr);
    chosen.menu->setHighlightedItem(chosen.item);
}

}  // namespace

GameScene* runningGame() {
    qe::Node* scene = qe::Director::inst()->runningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->children())
        if (auto* game = dynamic_cast<GameScene*>(child.get())) return game;
    return nullptr;
}

DesktopControls::DesktopControls(qe::Runner& runner) : m_runner(runner) {
    runner.onKey = [this](qe::Key k, bool down) { key(k, down); };
    runner.onPadButton = [this](qe::PadButton button, bool down) { padButton(button, down); };
    runner.onPointerDown = [this] { pointerDown(); };
}

DesktopControls::~DesktopControls() {
    m_runner.onKey = nullptr;
    m_runner.onPadButton = nullptr;
    m_runner.onPointerDown = nullptr;
}

// --- Inputs

void DesktopControls::key(qe::Key k, bool down) {
    const unsigned source = static_cast<unsigned>(k);
    switch (k) {
        case qe::Key::Left:
        case qe::Key::A: press(source, kLeft, down); break;
        case qe::Key::Right:
        case qe::Key::D: press(source, kRight, down); break;
        case qe::Key::Up:
        case qe::Key::W: press(source, kUp, down); break;
        case qe::Key::Down:
        case qe::Key::S: press(source, kDown, down); break;
        case qe::Key::Enter:
        case qe::Key::Space: press(source, kConfirm, down); break;
        case qe::Key::P: press(source, kPause, down); break;
        case qe::Key::Escape:
        case qe::Key::Back: press(source, kBack, down); break;
        default: break;
    }
}

void DesktopControls::padButton(qe::PadButton button, bool down) {
    const unsigned source = kPadSourceBase + static_cast<unsigned>(button);
    switch (button) {
        case qe::PadButton::DpadLeft:
        case qe::PadButton::StickLeft: press(source, kLeft, down); break;
        case qe::PadButton::DpadRight:
        case qe::PadButton::StickRight: press(source, kRight, down); break;
        case qe::PadButton::DpadUp:
        case qe::PadButton::StickUp: press(source, kUp, down); break;
        case qe::PadButton::DpadDown:
        case qe::PadButton::StickDown: press(source, kDown, down); break;
        case qe::PadButton::South: press(source, kConfirm, down); break;
        case qe::PadButton::Start: press(source, kPause, down); break;
        case qe::PadButton::East: press(source, kCancel, down); break;
        default: break;
    }
}

void DesktopControls::pointerDown() {
    m_bNavigating = false;
    clearHighlights();
}

void DesktopControls::press(unsigned source, Control control, bool down) {
    const unsigned bit = 1u << source;
    const bool was = held(control);
    if (down)
        m_held[control] |= bit;
    else
        m_held[control] &= ~bit;
    if (!was && held(control)) pressed(control);
    if (!held(control) && m_eRepeat == control) m_eRepeat = kControlCount;
}

void DesktopControls::pressed(Control control) {
    m_bNavigating = true;
    if (ServiceDashboard* dashboard = ServiceDashboard::current()) {
        // The dashboard has pages and a keyboard of its own.
        using Move = ServiceDashboard::Move;
        switch (control) {
            case kLeft: dashboard->control(Move::Left); break;
            case kRight: dashboard->control(Move::Right); break;
            case kUp: dashboard->control(Move::Up); break;
            case kDown: dashboard->control(Move::Down); break;
            case kConfirm: dashboard->control(Move::Confirm); break;
            case kBack:
            case kCancel:
            case kPause: dashboard->control(Move::Back); break;
            default: break;
        }
        return;
    }
    if (DashboardOverlay::current()) {
        // Over the dashboard only the ways out count.
        if (control == kConfirm || control == kBack || control == kCancel || control == kPause)
            DashboardOverlay::closeOpen();
        return;
    }
    GameScene* game = runningGame();
    if (game && !game->view().leaving) {
        const bool paused = game->getInPause();
        if (control == kPause || control == kBack || (control == kCancel && paused)) {
            // What the pause button and the resume button do.
            qe::tapOutsideEvent(paused ? qe::OutsideEvent::ResumeKey : qe::OutsideEvent::PauseKey);
            if (paused)
                game->resumeGame(nullptr);
            else
                game->pauseGame(nullptr);
            return;
        }
        if (!paused) {
            if (control == kConfirm) m_iPendingTaps = 2;
            return;  // the drag reads the held directions every frame
        }
    }
    switch (control) {
        case kLeft:
        case kRight:
        case kUp:
        case kDown:
            moveHighlight(control);
            m_eRepeat = control;
            m_fRepeatTimer = kRepeatDelay;
            break;
        case kConfirm: confirmInMenu(); break;
        case kBack: goBack(); break;
        default: break;
    }
}

// --- Frames

void DesktopControls::beforeFrame(float dt) {
    GameScene* game = runningGame();
    if (m_pFingerGame && m_pFingerGame != game) {
        // That game is gone, and its touches with it.
        m_bFingerDown = false;
        m_pFingerGame = nullptr;
        m_iPendingTaps = 0;
    }
    const bool playing = game && !game->getInPause() && !DashboardOverlay::current() && !ServiceDashboard::current();
    m_runner.setCursorVisible(!playing);
    if (playing) {
        playFrame(game, dt);
    } else {
        m_iPendingTaps = 0;
        menuFrame(dt);
    }
}

qe::Point DesktopControls::shipPoint(GameScene* game) {
    const qe::Sprite* sprite = game->view().blaster ? game->view().blaster->m_pSprite : nullptr;
    if (!sprite) return {game->view().winSize.width * 0.5f, 0.0f};
    const qe::Node* parent = sprite->parent();
    return parent ? parent->convertToWorldSpace(sprite->position()) : sprite->position();
}

void DesktopControls::playFrame(GameScene* game, float dt) {
    const Blaster* ship = game->view().blaster;
    if (!ship || !ship->m_pSprite) return;
    // The drag ended under us (another touch ended, the ship lost its last
    // hit point): the finger is off the screen as far as the game knows. A
    // real finger left on the glass would drag nothing either until lifted
    // and put down again; so here, until the direction is pressed afresh.
    if (m_bFingerDown && !ship->m_pDragJoint) {
        m_bFingerDown = false;
        m_bFingerRefused = true;
    }

    if (m_iPendingTaps > 0) {
        // A drag in progress would swallow the taps: lift it first.
        if (m_bFingerDown) liftFinger();
        const qe::Point at = shipPoint(game);
        tap({at.x, at.y + kTapHeight});
        --m_iPendingTaps;
        return;
    }

    const int direction = (held(kRight) ? 1 : 0) - (held(kLeft) ? 1 : 0);
    if (direction == 0) m_bFingerRefused = false;
    if (!m_bFingerDown) {
        if (direction == 0 || m_bFingerRefused || ship->m_fHitPoints <= 0.0f || game->view().gameOver) return;
        beginFinger(game);
        if (!ship->m_pDragJoint) {
            // No grab (the game said no): not again until a new press.
            liftFinger();
            m_bFingerRefused = true;
        }
        return;
    }
    if (direction != 0) {
        const qe::Point shipAt = shipPoint(game);
        float x = m_finger.x + static_cast<float>(direction) * kDragSpeed * dt;
        x = direction > 0 ? std::min(x, shipAt.x + kMaxLead) : std::max(x, shipAt.x - kMaxLead);
        x = std::clamp(x, 0.0f, game->view().winSize.width);
        if (x != m_finger.x) moveFinger({x, m_finger.y});
        return;
    }
    // Let go. Not while a new press would still read as the second tap of
    // a double tap (and launch the ball): until then the finger rests where
    // it is, and a press carries on the same drag.
    const float sinceTouch = game->view().playTime - game->view().lastTouchTime;
    if (sinceTouch >= kDoubleTapTime || sinceTouch < 0.0f) liftFinger();
}

void DesktopControls::beginFinger(GameScene* game) {
    m_finger = shipPoint(game);
    m_bFingerDown = true;
    m_pFingerGame = game;
    m_runner.injectTouch(qe::TouchPhase::Began, kDragFinger, m_finger);
}

void DesktopControls::moveFinger(qe::Point to) {
    m_finger = to;
    m_runner.injectTouch(qe::TouchPhase::Moved, kDragFinger, m_finger);
}

void DesktopControls::liftFinger() {
    if (!m_bFingerDown) return;
    m_bFingerDown = false;
    m_runner.injectTouch(qe::TouchPhase::Ended, kDragFinger, m_finger);
}

void DesktopControls::tap(qe::Point at) {
    m_runner.injectTouch(qe::TouchPhase::Began, kTapFinger, at);
    m_runner.injectTouch(qe::TouchPhase::Ended, kTapFinger, at);
}

// --- Menus

void DesktopControls::menuFrame(float dt) {
    if (!m_bNavigating) return;
    // Each new screen gets a highlight of its own while keys are in use.
    const std::vector<Candidate> items = reachableItems();
    if (!items.empty() && !highlighted(items)) highlight(items, items.front());
    if (m_eRepeat != kControlCount && held(m_eRepeat)) {
        m_fRepeatTimer -= dt;
        if (m_fRepeatTimer <= 0.0f) {
            m_fRepeatTimer += kRepeatInterval;
            moveHighlight(m_eRepeat);
        }
    }
}

void DesktopControls::moveHighlight(Control direction) {
    const std::vector<Candidate> items = reachableItems();
    if (items.empty()) return;
    const Candidate* current = highlighted(items);
    if (!current) {
        highlight(items, items.front());
        return;
    }
    // Left and right move a slider's thumb, as a finger would drag it.
    if (auto* slider = dynamic_cast<SliderTouchLogic*>(current->menu);
        slider && (direction == kLeft || direction == kRight)) {
        const qe::Point thumb = current->item->position();
        const float step = direction == kLeft ? -kSliderStep : kSliderStep;
        const float x = std::clamp(thumb.x + step, -SliderTouchLogic::kHalfRange, SliderTouchLogic::kHalfRange);
        const qe::Point to = slider->convertToWorldSpace({x, thumb.y});
        m_runner.injectTouch(qe::TouchPhase::Began, kTapFinger, current->centre);
        m_runner.injectTouch(qe::TouchPhase::Moved, kTapFinger, to);
        m_runner.injectTouch(qe::TouchPhase::Ended, kTapFinger, to);
        return;
    }
    // The nearest item that way. Sideways, what counts is how far its span
    // is from the current one's, ten times over, so an item in line beats a
    // nearer one beside the line and the highlight keeps to rows and
    // columns; among items in line the closer centre wins.
    const bool horizontal = direction == kLeft || direction == kRight;
    const float sign = direction == kLeft || direction == kDown ? -1.0f : 1.0f;
    const qe::Rect& from = current->reach;
    const Candidate* best = nullptr;
    float bestScore = 0.0f;
    for (const Candidate& c : items) {
        if (&c == current) continue;
        const float dx = c.centre.x - current->centre.x;
        const float dy = c.centre.y - current->centre.y;
        const float along = (horizontal ? dx : dy) * sign;
        if (along < 1.0f) continue;
        const qe::Rect& to = c.reach;
        const float apart =
            horizontal ? gap(from.origin.y, from.origin.y + from.size.height, to.origin.y, to.origin.y + to.size.height)
                       : gap(from.origin.x, from.origin.x + from.size.width, to.origin.x, to.origin.x + to.size.width);
        const float score = along + 10.0f * apart + 0.25f * std::fabs(horizontal ? dy : dx);
        if (!best || score < bestScore) {
            best = &c;
            bestScore = score;
        }
    }
    if (best) highlight(items, *best);
}

void DesktopControls::confirmInMenu() {
    const std::vector<Candidate> items = reachableItems();
    if (items.empty()) {
        // A screen that goes on at any touch.
        if (DashboardOverlay::current() || ServiceDashboard::current()) return;
        const qe::Size win = qe::Director::inst()->winSize();
        tap({win.width * 0.5f, win.height * 0.5f});
        return;
    }
    const Candidate* current = highlighted(items);
    if (!current) {
        highlight(items, items.front());
        return;
    }
    // A touch at its centre, so the menu's own logic runs.
    tap(current->centre);
}

void DesktopControls::goBack() {
    qe::Director* director = qe::Director::inst();
    qe::Node* scene = director->runningScene();
    // Not half-way into the next screen.
    if (!scene || dynamic_cast<qe::TransitionScene*>(scene) || !director->touchDispatcher().isEnabled()) return;
    const auto children = scene->children();  // going back replaces the scene
    for (const auto& child : children) {
        if (dynamic_cast<MainMenuScene*>(child.get())) {
            m_runner.quit();
            return;
        }
    }
    for (const auto& child : children)
        if (auto* layer = dynamic_cast<qe::Layer*>(child.get()); layer && layer->keyBackClicked()) return;
}

void DesktopControls::clearHighlights() {
    qe::Node* scene = qe::Director::inst()->runningScene();
    if (!scene) return;
    std::vector<qe::Menu*> menus;
    collectMenus(scene, menus);
    for (qe::Menu* menu : menus) menu->setHighlightedItem(nullptr);
}

}  // namespace app
