#pragma once
// What the desktop shows for the leaderboard service: the dashboard over
// the running scene (every achievement, unlocked or not, with its icon,
// text and progress, and the ten best posted scores), closed by a touch or
// Escape; and a short notice when a score post was copied to the clipboard.

#include <string>

#include "engine/Layer.h"

namespace qhost {
class LocalService;
}

namespace app {

class DashboardOverlay : public qe::Layer {
public:
    static constexpr int kZOrder = 10000;
    // Takes touches before every menu, so nothing under it reacts.
    static constexpr int kTouchPriority = -1024;

    // Adds the overlay to the running scene (replacing one already open).
    static DashboardOverlay* open(const qhost::LocalService& service);
    // Closes the open overlay; false when none is open.
    static bool closeOpen();
    static DashboardOverlay* current();

    bool touchBegan(qe::Touch* touch) override;
    void touchEnded(qe::Touch* touch) override;
    void onExit() override;

private:
    bool initWithService(const qhost::LocalService& service);
    void registerWithTouchDispatcher() override;
};

// The service screens' dark panel over the whole window: a dimmed backdrop
// and the front end's rounded panel (z-orders 0 and 1 of `layer`).
void addServicePanel(qe::Layer* layer);

// A line of text near the top of the screen that fades out after a while.
void showNotice(const std::string& text);

}  // namespace app
