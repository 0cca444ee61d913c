// The window carries the game's own icon, as the desktop reads it (_NET_WM_ICON).
#include <SDL.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UnderXvfb.h"
#include "app/WindowHost.h"
// Last: X11's headers define macros (None, Bool...) that clash with names above.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

class WindowIconTest : public testing_support::EngineTest {};

}  // namespace

TEST_F(WindowIconTest, TheWindowShowsTheGamesIconNotTheDesktopsDefault) {
    LR_NEEDS_DISPLAY(dataDir);
    app::WindowHost host;
    if (auto error = host.Open("icon")) GTEST_SKIP() << *error;
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(host.Window(), &wm));
    if (wm.subsystem != SDL_SYSWM_X11) GTEST_SKIP() << "not an X11 window";
    ::Display* display = wm.info.x11.display;
    XSync(display, False);
    Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, wm.info.x11.window, icon, 0, 1 << 16, False, XA_CARDINAL, &type,
                                 &format, &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr) << "no icon on the window";
    const auto* words = reinterpret_cast<const unsigned long*>(data);
    ASSERT_GE(count, 2u);
    EXPECT_EQ(words[0], 64u);
    EXPECT_EQ(words[1], 64u);
    // Opaque pixels in the middle: a picture, not an empty square.
    const unsigned long centre = words[2 + 32 * 64 + 32] & 0xFFFFFFFFu;  // 32-bit ARGB in a long
    EXPECT_EQ(centre >> 24, 0xFFu) << std::hex << centre;
    XFree(data);
}
