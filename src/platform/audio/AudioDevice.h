// The sound output: SDL audio at 48 kHz stereo float, pulling blocks from a Mixer.
//
// When no real device opens, SDL's "dummy" driver takes its place (the mixer is
// still pulled in real time, nothing is heard); when even that fails the game
// runs without a device. Headless runs open nothing. Without a pulling device
// the game moves the mixer on with game time (NeedsGameTimeAdvance()).
#pragma once

#include <SDL.h>

#include <string>

#include "platform/audio/Mixer.h"

namespace platform {

class AudioDevice {
  public:
    enum class Mode { Closed, Headless, Device, Dummy, NoDevice };

    explicit AudioDevice(Mixer& mixer) : mixer_(mixer) {}
    ~AudioDevice() { Close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Never fails hard: returns the mode it ended up in and logs one line when
    // it had to fall back.
    Mode Open(bool headless);
    void Close();
    // For the end of the process: silences the device and lets it go without
    // closing it (closing waits out the device thread's last block, tens of
    // milliseconds). The mixer is no longer pulled once this returns.
    void Abandon();

    Mode GetMode() const { return mode_; }
    const std::string& DriverName() const { return driver_; }
    bool NeedsGameTimeAdvance() const { return mode_ == Mode::Headless || mode_ == Mode::NoDevice; }

  private:
    static void Callback(void* self, Uint8* stream, int bytes);
    bool OpenDevice();

    Mixer& mixer_;
    Mode mode_ = Mode::Closed;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;   // SDL_InitSubSystem(SDL_INIT_AUDIO) succeeded
    bool directInit_ = false;  // the dummy driver was started with SDL_AudioInit
    std::string driver_;
};

}  // namespace platform
