/*
 * Keeps the accessibility switches in the preferences and runs the panel that flips them. The
 * getters read the preferences on each call and cache nothing, so a change shows at the next
 * question. A click on the panel goes through Toggle to Set, which stores the opposite value,
 * saves it and applies the sprite look and text scale. Reduced motion and vibration have nothing
 * to apply there; they are asked for at the moment of use.
 */
#include "ui/Accessibility.h"

#include "platform/Haptics.h"
#include "platform/Prefs.h"
#include "platform/render/SpriteLook.h"
#include "platform/ui/TextScale.h"
#include "ui/SFXManager.h"

using platform::Prefs;

bool Accessibility::ColourBlind() {
    return Prefs::GetInt(kColourBlindKey, 0) != 0;
}
bool Accessibility::ReducedMotion() {
    return Prefs::GetInt(kReducedMotionKey, 0) != 0;
}
bool Accessibility::LargeText() {
    return Prefs::GetInt(kLargeTextKey, 0) != 0;
}
// The default is 1, unlike the other settings, so vibration is on until the player switches it
// off.
bool Accessibility::Vibration() {
    return Prefs::GetInt(kVibrationKey, 1) != 0;
}

// The value must be stored before Apply, which reads the preferences again and not the argument.
void Accessibility::Set(const char* key, bool on) {
    Prefs::SetInt(key, on ? 1 : 0);
    Prefs::Save();
    Apply();
}

// Both values are set on every call, also for a setting that is off, so switching off undoes what
// an earlier call set.
void Accessibility::Apply() {
    platform::SetSpriteLook(ColourBlind() ? "cb" : "");
    platform::SetTextScale(LargeText() ? kLargeTextScale : 1.0f);
}

// Both numbers rise from pull through win to catch, which makes the catch the strongest.
void Accessibility::Vibrate(Buzz what) {
    if (!Vibration()) return;
    switch (what) {
        case Buzz::Pull:
            platform::Haptics::Vibrate(40, 0.4f);
            break;
        case Buzz::Catch:
            platform::Haptics::Vibrate(250, 0.9f);
            break;
        case Buzz::Win:
            platform::Haptics::Vibrate(120, 0.6f);
            break;
    }
}

// Applies the stored looks as soon as the panel is created, without waiting for a switch to be
// touched.
void AccessibilitySettings::OnCreate() {
    Accessibility::Apply();
}

// Redraws from the preferences each time, so the switches also follow changes made elsewhere. A
// switch with no image is skipped.
void AccessibilitySettings::Update() {
    auto show = [this](const platform::Ref<platform::Image>& img, bool on) {
        if (img) img->sprite = on ? onSprite : offSprite;
    };
    show(colourBlindSwitch, Accessibility::ColourBlind());
    show(reducedMotionSwitch, Accessibility::ReducedMotion());
    show(largeTextSwitch, Accessibility::LargeText());
    show(vibrationSwitch, Accessibility::Vibration());
}

void AccessibilitySettings::Open() {
    gameObject->SetActive(true);
    // Called directly so that the switches are already right when the panel appears.
    Update();
    SFXManager::Instance()->PlayUIClick();
}

void AccessibilitySettings::Close() {
    gameObject->SetActive(false);
    SFXManager::Instance()->PlayUIClick();
}

// `now` is the state before the click. Vibration that was never stored reads as on, so its first
// click stores 0.
void AccessibilitySettings::Toggle(const char* key, bool now) {
    Accessibility::Set(key, !now);
    Update();
    SFXManager::Instance()->PlayUIClick();
}

void AccessibilitySettings::ToggleColourBlind() {
    Toggle(Accessibility::kColourBlindKey, Accessibility::ColourBlind());
}
void AccessibilitySettings::ToggleReducedMotion() {
    Toggle(Accessibility::kReducedMotionKey, Accessibility::ReducedMotion());
}
void AccessibilitySettings::ToggleLargeText() {
    Toggle(Accessibility::kLargeTextKey, Accessibility::LargeText());
}
void AccessibilitySettings::ToggleVibration() {
    Toggle(Accessibility::kVibrationKey, Accessibility::Vibration());
}

LR_REGISTER(AccessibilitySettings, f("colourBlindSwitch", &AccessibilitySettings::colourBlindSwitch);
            f("reducedMotionSwitch", &AccessibilitySettings::reducedMotionSwitch);
            f("largeTextSwitch", &AccessibilitySettings::largeTextSwitch);
            f("vibrationSwitch", &AccessibilitySettings::vibrationSwitch);
            f("onSprite", &AccessibilitySettings::onSprite);
            f("offSprite", &AccessibilitySettings::offSprite); f.Method("Open", &AccessibilitySettings::Open);
            f.Method("Close", &AccessibilitySettings::Close);
            f.Method("ToggleColourBlind", &AccessibilitySettings::ToggleColourBlind);
            f.Method("ToggleReducedMotion", &AccessibilitySettings::ToggleReducedMotion);
            f.Method("ToggleLargeText", &AccessibilitySettings::ToggleLargeText);
            f.Method("ToggleVibration", &AccessibilitySettings::ToggleVibration);)
