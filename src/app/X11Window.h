// What the X11 desktop lets a window do, asked of the X server directly
// (SDL assumes a window manager that does what it is asked).
#pragma once

struct SDL_Window;

namespace app {

// True unless the window is on an X display whose window manager does not
// announce fullscreen windows (_NET_WM_STATE_FULLSCREEN), or that has none:
// there SDL's fullscreen request changes SDL's idea of the window's size
// and nothing else.
bool WindowManagerCanGoFullscreen(SDL_Window* window);
// The window's size as the X server has it now (false when not on X11).
bool X11WindowSize(SDL_Window* window, int& width, int& height);

}  // namespace app
