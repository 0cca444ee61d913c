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

}  // namespace platform
