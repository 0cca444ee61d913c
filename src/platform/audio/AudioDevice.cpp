#include "platform/audio/AudioDevice.h"

#include "platform/Log.h"

namespace platform {

void AudioDevice::Callback(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<AudioDevice*>(self);
    device->mixer_.Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

bool AudioDevice::OpenDevice() {
    SDL_AudioSpec want{};
    want.freq = AUDIO_SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return false;
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

AudioDevice::Mode AudioDevice::Open(bool headless) {
    Close();
    if (headless) return mode_ = Mode::Headless;

    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        subsystem_ = true;
        if (OpenDevice()) return mode_ = Mode::Device;
        why = SDL_GetError();
    } else {
        why = SDL_GetError();
    }
    // The dummy driver is only used when asked for by name.
    if (SDL_AudioInit("dummy") == 0) {
        directInit_ = !subsystem_;
        if (OpenDevice()) {
            Log::Message("audio: no sound device (" + why + "), using the dummy driver");
            return mode_ = Mode::Dummy;
        }
    }
    Log::Warning("audio: no sound device (" + why + "), running without sound");
    Close();
    return mode_ = Mode::NoDevice;
}

void AudioDevice::Abandon() {
    // Pausing takes the device's lock, so no callback is running when it returns.
    if (device_ != 0) SDL_PauseAudioDevice(device_, 1);
    device_ = 0;
    directInit_ = subsystem_ = false;
    driver_.clear();
    mode_ = Mode::Closed;
}

void AudioDevice::Close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for a callback in progress
        device_ = 0;
    }
    if (directInit_) SDL_AudioQuit();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    directInit_ = subsystem_ = false;
    driver_.clear();
    mode_ = Mode::Closed;
}

}  // namespace platform
