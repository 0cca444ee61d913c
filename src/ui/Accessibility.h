// Settings for players who cannot tell the hands' colours apart, who get sick
// from motion or who need larger text, and the vibration switch. Each is an
// int preference (1 on, 0 off) and takes effect at once:
//  - "Colour Blind Look": the hands, their buttons and arms and the beams are
//    drawn in a look that tells them apart by shape and pattern too (the
//    sprites' "_cb" variants, striped red arm);
//  - "Reduced Motion": no screen shake, no flashing, slides without overshoot
//    and short, no bounces;
//  - "Large Text": every text of the interface a quarter larger;
//  - "Vibration" (on unless switched off): a buzz on a pull, a catch and a
//    win, where the platform can vibrate.
#pragma once

#include <string>

#include "platform/templates/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Widgets.h"

class Accessibility {
  public:
    static constexpr const char* kColourBlindKey = "Colour Blind Look";
    static constexpr const char* kReducedMotionKey = "Reduced Motion";
    static constexpr const char* kLargeTextKey = "Large Text";
    static constexpr const char* kVibrationKey = "Vibration";
    static constexpr float kLargeTextScale = 1.25f;

    static bool ColourBlind();
    static bool ReducedMotion();
    static bool LargeText();
    static bool Vibration();
    // Stores a setting, saves the preferences and applies the looks.
    static void Set(const char* key, bool on);
    // Applies the stored looks to the drawing (the sprite look, the text size).
    static void Apply();

    enum class Buzz { Pull, Catch, Win };
    // Vibrates for the moment when the "Vibration" setting is on.
    static void Vibrate(Buzz what);
};

// The extra settings panel: a switch for each setting above.
class AccessibilitySettings : public platform::Component {
    LR_COMPONENT(AccessibilitySettings)
  public:
    platform::Ref<platform::Image> colourBlindSwitch;
    platform::Ref<platform::Image> reducedMotionSwitch;
    platform::Ref<platform::Image> largeTextSwitch;
    platform::Ref<platform::Image> vibrationSwitch;
    std::string onSprite = "ui_toggle_on";
    std::string offSprite = "ui_toggle_off";

    void OnCreate() override;
    void Update() override;

    void Open();
    void Close();
    void ToggleColourBlind();
    void ToggleReducedMotion();
    void ToggleLargeText();
    void ToggleVibration();

  private:
    void Toggle(const char* key, bool now);
};
