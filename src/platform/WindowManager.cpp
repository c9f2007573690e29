#include "platform/WindowManager.h"

#include <SDL_syswm.h>

#include <initializer_list>

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace qe {

#ifdef SDL_VIDEO_DRIVER_X11
namespace {

// The Xlib calls needed, from the copy of libX11 that SDL's X11 video
// driver loaded (the game does not link it).
struct Xlib {
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XGetWindowProperty) getWindowProperty = nullptr;
    decltype(&XFree) free = nullptr;
    decltype(&XQueryExtension) queryExtension = nullptr;
};

const Xlib* xlib() {
    static const Xlib s_xlib = [] {
        Xlib x;
        if (void* library = SDL_LoadObject("libX11.so.6")) {
            x.internAtom = reinterpret_cast<decltype(&XInternAtom)>(SDL_LoadFunction(library, "XInternAtom"));
            x.getWindowProperty =
                reinterpret_cast<decltype(&XGetWindowProperty)>(SDL_LoadFunction(library, "XGetWindowProperty"));
            x.free = reinterpret_cast<decltype(&XFree)>(SDL_LoadFunction(library, "XFree"));
            x.queryExtension =
                reinterpret_cast<decltype(&XQueryExtension)>(SDL_LoadFunction(library, "XQueryExtension"));
        }
        return x;
    }();
    return s_xlib.internAtom && s_xlib.getWindowProperty && s_xlib.free && s_xlib.queryExtension ? &s_xlib : nullptr;
}

// The window's X display, or null when it is not on X11.
Display* x11Display(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

}  // namespace
#endif

bool windowManagerRunning(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
    Display* display = x11Display(window);
    if (!display) return true;
    const Xlib* x = xlib();
    if (!x) return true;  // as SDL would have it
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

bool displayHasNoGpu(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
    Display* display = x11Display(window);
    const Xlib* x = display ? xlib() : nullptr;
    if (!x) return false;
    // Mesa's drivers reach a GPU through DRI3 or DRI2, NVIDIA's through its
    // own GLX extension; an X server with none of them (Xvfb, a display
    // forwarded over the network) gets its OpenGL drawn on the CPU.
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (x->queryExtension(display, name, &opcode, &event, &error)) return false;
    }
    return true;
#else
    (void)window;
    return false;
#endif
}

}  // namespace qe
