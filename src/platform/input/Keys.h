// Keyboard letters as the window host sees them (developer shortcuts only;
// the game is played by touch). A key pressed before a frame reads as down
// during that frame.
#pragma once

#include <cstdint>
#include <map>

#include "platform/scene/Engine.h"

namespace platform {

class Keys {
  public:
    // The host, before the frame: letter keys in lower case.
    static void Press(char key) { pressed_()[key] = Time::frameCount + 1; }
    static bool GetKeyDown(char key) {
        auto it = pressed_().find(key);
        return it != pressed_().end() && it->second == Time::frameCount;
    }
    static void Reset() { pressed_().clear(); }

  private:
    static std::map<char, uint64_t>& pressed_() {
        static std::map<char, uint64_t> m;
        return m;
    }
};

}  // namespace platform
