// The screen (window or offscreen target) size in pixels.
#pragma once

#include <string>

namespace platform {

struct Screen {
    static inline int width = 1080;
    static inline int height = 1920;
    // Pixels at the bottom kept by a strip drawn over the game (the ad
    // banner): the world view sits above them.
    static inline int bottomInset = 0;
    static int ViewHeight() { return height - bottomInset > 1 ? height - bottomInset : 1; }
    static void Set(int w, int h) {
        width = w;
        height = h;
    }
};

// What the game asks of the frame host.
struct Application {
    // Frames per second at most; 0 or less: as fast as the display's refresh allows.
    static inline int targetFrameRate = 0;
    // The game asks to end the run (the host stops after the frame and exits
    // with `quitCode`, printing `quitMessage` when there is one).
    static inline bool quitRequested = false;
    static inline int quitCode = 0;
    static inline std::string quitMessage;
    static void Quit(int code, std::string message) {
        quitRequested = true;
        quitCode = code;
        quitMessage = std::move(message);
    }
    // The game asks to enter or leave fullscreen (the settings panel's
    // button); the frame host does it after the frame and lowers the flag.
    static inline bool fullscreenToggleRequested = false;
};

}  // namespace platform
