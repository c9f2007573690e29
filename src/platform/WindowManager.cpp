#include "platform/WindowManager.h"

#include <SDL_syswm.h>

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace qe {

#ifdef SDL_VIDEO_DRIVER_X11
namespace {

// The three Xlib calls needed, from the copy of libX11 that SDL's X11 video
// driver loaded (the game does not link it).
struct Xlib {
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XGetWindowProperty) getWindowProperty = nullptr;
    decltype(&XFree) free = nullptr;
};

const Xlib* xlib() {
    static const Xlib s_xlib = [] {
        Xlib x;
        if (void* library = SDL_LoadObject("libX11.so.6")) {
            x.internAtom = reinterpret_cast<decltype(&XInternAtom)>(SDL_LoadFunction(library, "XInternAtom"));
            x.getWindowProperty =
                reinterpret_cast<decltype(&XGetWindowProperty)>(SDL_LoadFunction(library, "XGetWindowProperty"));
            x.free = reinterpret_cast<decltype(&XFree)>(SDL_LoadFunction(library, "XFree"));
        }
        return x;
    }();
    return s_xlib.internAtom && s_xlib.getWindowProperty && s_xlib.free ? &s_xlib : nullptr;
}

}  // namespace
#endif

bool windowManagerRunning(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    const Xlib* x = xlib();
    if (!x) return true;  // as SDL would have it
    Display* display = info.info.x11.display;
    // An EWMH window manager names its check window on the root window.
    const Atom check = x->internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = x->getWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                            &format, &count, &after, &data);
    const bool present = status == Success && type == XA_WINDOW && count == 1;
    if (data) x->free(data);
    return present;
#else
    (void)window;
    return true;
#endif
}

}  // namespace qe
