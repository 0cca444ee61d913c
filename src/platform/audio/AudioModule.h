// The engine's sound: the clip library, the one mixer every AudioSource plays
// on and, in windowed runs, the device that pulls it.
//
// Headless runs (and runs where no device opened at all) move the mixer on
// with game time at the end of every frame, so a clip of length L started in
// a frame sounds for exactly the frames that begin less than L later.
//
// An AudioSource in an engine without this module plays on a fallback
// backend that catches up with game time whenever it is asked, so unit tests
// need not add the module.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Mixer.h"
#include "platform/scene/Engine.h"

namespace platform {

// What an AudioSource plays through. Shared, so a source may outlive the
// module that made it (the mixer stays alive until its last source is gone).
class AudioBackend {
  public:
    AudioBackend(std::shared_ptr<const ClipLibrary> clips, bool followsGameTime);

    Mixer& GetMixer() { return mixer_; }
    const ClipLibrary& Clips() const { return *clips_; }
    // Null for an empty name; an unknown name is warned about once.
    ClipRef Find(std::string_view name);
    // Fallback only: moves the mixer on to the current game time.
    void CatchUp();

  private:
    Mixer mixer_;
    std::shared_ptr<const ClipLibrary> clips_;
    std::set<std::string, std::less<>> warned_;
    bool followsGameTime_;
    double syncedTo_ = 0.0;
};

class AudioModule : public EngineModule {
  public:
    // `clips` null: the shipped sounds (loaded once per process).
    explicit AudioModule(bool headless, std::shared_ptr<const ClipLibrary> clips = nullptr);
    ~AudioModule() override;

    Mixer& GetMixer() { return backend_->GetMixer(); }
    const std::shared_ptr<AudioBackend>& Backend() const { return backend_; }
    AudioDevice::Mode DeviceMode() const {
        return device_ ? device_->GetMode() : AudioDevice::Mode::Headless;
    }

    void AfterUpdate(float dt) override;
    void FrameEnd(float dt) override;

    // The shipped sounds of data/sounds, synthesised on first use.
    static std::shared_ptr<const ClipLibrary> ShippedClips();
    // The current engine's module's backend, or the process-wide fallback.
    static std::shared_ptr<AudioBackend> CurrentBackend();

  private:
    std::shared_ptr<AudioBackend> backend_;
    std::unique_ptr<AudioDevice> device_;
};

}  // namespace platform
