/*
 * Shows a changed rectangle of an X11 window by copying it out of the back buffer instead of
 * swapping. Open runs a chain of conditions and looks up the copy function last; that pointer is
 * the on/off state Present tests. PresentAll goes through Present with the full output size. Other
 * builds get versions that stay inactive.
 */
#include "app/PartialPresent.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <SDL_syswm.h>
#define LONGREACH_PARTIAL_PRESENT 1
#endif

namespace app {

#ifdef LONGREACH_PARTIAL_PRESENT
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

// Rasterisers that run on the CPU, by the names Mesa gives them.
bool DrawnByTheCpu(const char* name) {
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, cpu)) return true;
    return false;
}

// Matches whole words, since one extension name can begin another: "ab" in "ab_c ab" skips the
// first hit, followed by '_', and accepts the last. The word must not be empty.
bool HasWord(const char* list, const char* word) {
    const size_t n = std::strlen(word);
    for (const char* p = list; (p = std::strstr(p, word)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

}  // namespace

bool PartialPresent::Open(SDL_Window* window, SDL_Renderer* renderer) {
    copy_ = nullptr;
    renderer_ = renderer;
    const char* off = SDL_getenv("LONGREACH_FULL_PRESENT");
    if (off && *off && std::strcmp(off, "0") != 0) return false;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strcmp(info.name, "opengl") != 0)
        return false;
    SDL_SysWMinfo wm;
    // SDL checks this version to learn the struct's layout, so it is set before the call.
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    rendererName_ = reinterpret_cast<const char*>(name);
    if (!DrawnByTheCpu(rendererName_)) return false;
    using QueryExtensions = const char* (*)(Display*, int);
    auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    const char* extensions = query ? query(wm.info.x11.display, DefaultScreen(wm.info.x11.display)) : nullptr;
    if (!extensions || !HasWord(extensions, "GLX_MESA_copy_sub_buffer")) return false;
    // A lookup may return a pointer even for an unsupported function, hence the extension check
    // first.
    copy_ = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    display_ = wm.info.x11.display;
    drawable_ = wm.info.x11.window;
    return copy_ != nullptr;
}

void PartialPresent::Present(int x, int y, int width, int height) {
    if (!copy_) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // The far edges are taken before x and y are clamped: x = -5 with width 20 gives x1 = 15 and a
    // copy 15 wide, not 20.
    const int x1 = std::min(w, x + width), y1 = std::min(h, y + height);
    x = std::max(0, x);
    y = std::max(0, y);
    if (x1 <= x || y1 <= y) return;
    // SDL's queued drawing first; the copy flushes GL itself. GL counts rows from the bottom.
    SDL_RenderFlush(renderer_);
    // With h = 100, y = 10 and y1 = 30, the copy starts 70 rows up.
    copy_(display_, drawable_, x, h - y1, x1 - x, y1 - y);
}

void PartialPresent::PresentAll() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    Present(0, 0, w, h);
}

#else

bool PartialPresent::Open(SDL_Window*, SDL_Renderer* renderer) {
    renderer_ = renderer;
    return false;
}
void PartialPresent::Present(int, int, int, int) {}
void PartialPresent::PresentAll() {}

#endif

}  // namespace app
