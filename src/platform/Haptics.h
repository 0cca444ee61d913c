// Vibration where the platform has it: SDL's haptic device on the desktop
// (the first one, when one exists), navigator.vibrate in the browser. A
// machine without either plays on silently. Tests install a recording driver.
#pragma once

#include <functional>

namespace platform {

class Haptics {
  public:
    // Vibrates for `milliseconds` at `strength` (0..1) through the driver.
    static void Vibrate(int milliseconds, float strength = 0.6f);
    // Replaces the platform's driver (null: the platform's own again).
    using Driver = std::function<void(int milliseconds, float strength)>;
    static void SetDriver(Driver driver);
    // Lets go of the desktop device (the end of a run).
    static void Release();
};

}  // namespace platform
