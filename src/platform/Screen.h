// The screen (window or offscreen target) size in pixels.
#pragma once

namespace platform {

struct Screen {
    static inline int width = 1080;
    static inline int height = 1920;
    static void Set(int w, int h) {
        width = w;
        height = h;
    }
};

// What the game asks of the frame host.
struct Application {
    // Frames per second at most; 0 or less: as fast as the display's refresh allows.
    static inline int targetFrameRate = 0;
    // Set by a quit request; the frame host ends the run after the frame.
    static inline bool quitRequested = false;
};

}  // namespace platform
