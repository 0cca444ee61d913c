// Showing only the part of the window that changed.
//
// Where OpenGL is drawn by the CPU (Mesa's llvmpipe or softpipe, as on a
// machine without a GPU), presenting a frame the usual way costs a copy and a
// push of every pixel of the window, however little changed: most of what an
// idle screen costs. On an X11 display that offers GLX_MESA_copy_sub_buffer
// the window host then draws straight into the back buffer, which is never
// swapped, so it keeps every pixel of the last frame, and copies only the
// changed rectangle to the window. Presenting then does not wait for vsync;
// the FramePacer holds the rate. The back buffer keeps the window's old size
// until a real swap, so the window host presents by swapping, whole, after
// any size change before copying parts again. On a GPU, in the browser, or without the
// extension the host keeps its usual path.
//
// LONGREACH_FULL_PRESENT=1 in the environment turns it off (for comparing).
#pragma once

struct SDL_Window;
struct SDL_Renderer;

namespace app {

class PartialPresent {
  public:
    // Sets up for the window and its renderer (whose GL context is current);
    // false, and inactive, when this display or renderer cannot do it.
    bool Open(SDL_Window* window, SDL_Renderer* renderer);
    bool Active() const { return copy_ != nullptr; }
    // Shows the given part (pixels from the top-left) of what was drawn.
    void Present(int x, int y, int width, int height);
    // Shows all of it.
    void PresentAll();
    // What the GL driver calls itself, once Open looked (empty before).
    const char* RendererName() const { return rendererName_; }

  private:
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width,
                                   int height);
    SDL_Renderer* renderer_ = nullptr;
    CopySubBuffer copy_ = nullptr;
    void* display_ = nullptr;
    unsigned long drawable_ = 0;
    const char* rendererName_ = "";
};

}  // namespace app
