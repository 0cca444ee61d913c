/*
 * Asks the X server, through Xlib functions looked up at run time, whether the window manager
 * lists fullscreen support and how large the window is now. Both questions first need the function
 * table and SDL's native handles; without either, the first is answered true and the second false.
 * Builds without SDL's X11 driver, and browser builds, get stubs that give the same two answers.
 */
#include "app/X11Window.h"

#include <SDL.h>

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#endif

namespace app {

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
namespace {

// libX11 is loaded by SDL already; the game does not link it itself.
struct Xlib {
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetWindowProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                      unsigned long*, unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    using GetGeometry = int (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*,
                                unsigned*);
    InternAtom internAtom = nullptr;
    GetGeometry getGeometry = nullptr;
    GetWindowProperty getWindowProperty = nullptr;
    Free free = nullptr;

    // Succeeds only when all four functions were found, so whoever gets the table may call any of
    // them without a null check. The library is not unloaded, which keeps the pointers valid.
    bool Load() {
        void* lib = SDL_LoadObject("libX11.so.6");
        if (!lib) return false;
        internAtom = reinterpret_cast<InternAtom>(SDL_LoadFunction(lib, "XInternAtom"));
        getWindowProperty = reinterpret_cast<GetWindowProperty>(SDL_LoadFunction(lib, "XGetWindowProperty"));
        free = reinterpret_cast<Free>(SDL_LoadFunction(lib, "XFree"));
        getGeometry = reinterpret_cast<GetGeometry>(SDL_LoadFunction(lib, "XGetGeometry"));
        return internAtom && getWindowProperty && free && getGeometry;
    }
};

// The static local runs Load once, on the first call. A failure is remembered too: later calls
// return null without trying again.
const Xlib* LoadedXlib() {
    static Xlib x;
    static const bool loaded = x.Load();
    return loaded ? &x : nullptr;
}

bool X11Info(SDL_Window* window, SDL_SysWMinfo& wm) {
    // SDL reads the version to learn which struct layout the caller was built with, so it must be
    // filled in before the query. wm.info.x11 holds meaningful handles only after this function
    // returned true.
    SDL_VERSION(&wm.version);
    return window && SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11;
}

// The window property `name` of `window` as a list of 32-bit values.
template <class F>
void ReadProperty(const Xlib& x, Display* display, Window window, Atom name, Atom type, F&& each) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads from offset 0 and at most 1024 values. An absent property or one of another type
    // yields no values, so `each` is then not called and the caller's starting value stands.
    if (x.getWindowProperty(display, window, name, 0, 1024, False, type, &actualType, &format, &count, &after,
                            &data) == Success &&
        data && format == 32) {
        // Xlib delivers format 32 items as unsigned longs, which take 8 bytes each on 64-bit
        // Linux; stepping through them as 32-bit integers would split every value.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) each(values[i]);
    }
    if (data) x.free(data);
}

}  // namespace

bool WindowManagerCanGoFullscreen(SDL_Window* window) {
    SDL_SysWMinfo wm;
    const Xlib* lib = LoadedXlib();
    if (!X11Info(window, wm) || !lib) return true;
    const Xlib& x = *lib;
    Display* display = wm.info.x11.display;
    const Window root = DefaultRootWindow(display);
    // A window manager that follows the desktop conventions names its own
    // window on the root, and that window names it back.
    Window check = 0;
    ReadProperty(x, display, root, x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW,
                 [&](unsigned long v) { check = check ? check : static_cast<Window>(v); });
    if (!check) return false;
    Window back = 0;
    ReadProperty(x, display, check, x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW,
                 [&](unsigned long v) { back = back ? back : static_cast<Window>(v); });
    // The root property can outlive the manager that set it, so it counts only if the named window
    // carries its own id. If the root names window 5 and window 5 names nothing, back stays 0 and
    // the answer is false.
    if (back != check) return false;
    const Atom fullscreen = x.internAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    bool supported = false;
    ReadProperty(x, display, root, x.internAtom(display, "_NET_SUPPORTED", False), XA_ATOM,
                 [&](unsigned long v) { supported = supported || static_cast<Atom>(v) == fullscreen; });
    return supported;
}

bool X11WindowSize(SDL_Window* window, int& width, int& height) {
    SDL_SysWMinfo wm;
    const Xlib* x = LoadedXlib();
    if (!X11Info(window, wm) || !x) return false;
    Window root = 0;
    int px = 0, py = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    // XGetGeometry returns 0 on failure, and width and height then keep the caller's values. The
    // root, position, border and depth are outputs the call demands and are dropped.
    if (!x->getGeometry(wm.info.x11.display, wm.info.x11.window, &root, &px, &py, &w, &h, &border, &depth))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

#else

bool WindowManagerCanGoFullscreen(SDL_Window*) {
    return true;
}
bool X11WindowSize(SDL_Window*, int&, int&) {
    return false;
}

#endif

}  // namespace app
