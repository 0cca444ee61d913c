/*
 * Sends each vibration to an installed driver or, without one, to the browser or SDL's haptic
 * device. The desktop device is opened on first use and stays open until Release, which also lets
 * a later vibration search again.
 */
#include "platform/Haptics.h"

#include <SDL.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {
namespace {

Haptics::Driver& Installed() {
    static Haptics::Driver driver;
    return driver;
}

#ifndef __EMSCRIPTEN__
// The first haptic device, opened at the first vibration; null when there is none.
SDL_Haptic*& Device() {
    static SDL_Haptic* device = nullptr;
    return device;
}
// Remembers the search even when it found nothing, so a machine without a device does not restart
// SDL's haptics at every vibration.
bool& Looked() {
    static bool looked = false;
    return looked;
}
#endif

void PlatformVibrate(int ms, float strength) {
#ifdef __EMSCRIPTEN__
    (void)strength;
    EM_ASM(
        {
            if (navigator.vibrate) navigator.vibrate($0);
        },
        ms);
#else
    if (!Looked()) {
        Looked() = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
        if (SDL_NumHaptics() > 0) {
            Device() = SDL_HapticOpen(0);
            if (Device() && SDL_HapticRumbleInit(Device()) != 0) {
                SDL_HapticClose(Device());
                Device() = nullptr;
            }
        }
        // Balances the init above when no usable device came of it; otherwise Release does so.
        if (!Device()) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    if (Device()) SDL_HapticRumblePlay(Device(), strength, static_cast<Uint32>(ms));
#endif
}

}  // namespace

void Haptics::Vibrate(int milliseconds, float strength) {
    // Zero or negative durations become 1 ms, and 9000 becomes 5000.
    milliseconds = std::clamp(milliseconds, 1, 5000);
    strength = std::clamp(strength, 0.0f, 1.0f);
    if (Installed())
        Installed()(milliseconds, strength);
    else
        PlatformVibrate(milliseconds, strength);
}

void Haptics::SetDriver(Driver driver) {
    Installed() = std::move(driver);
}

void Haptics::Release() {
#ifndef __EMSCRIPTEN__
    if (Device()) {
        // The device must be closed before its subsystem shuts down.
        SDL_HapticClose(Device());
        Device() = nullptr;
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    Looked() = false;
#endif
}

}  // namespace platform
