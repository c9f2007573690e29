/*
 * Tracks the latest application constructed as the shared one and turns its two start-up steps
 * into an exit code.
 */
#include "engine/Application.h"

namespace qe {

Application* Application::s_pShared = nullptr;

Application::Application() { s_pShared = this; }

Application::~Application() {
    if (s_pShared == this) s_pShared = nullptr;
}

int Application::run() {
    if (!initInstance()) return 1;
    return applicationDidFinishLaunching() ? 0 : 1;
}

}  // namespace qe
