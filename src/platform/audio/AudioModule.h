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
//
// The shipped clips are made in the background from the start of the run
// (see ClipLibrary). Runs that follow game time wait for a clip that is not
// ready yet, so they stay exact and repeatable; a run with a sound device
// never waits: what is asked for early plays as soon as its clip is ready.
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
    // `waitForClips`: Find() waits for a clip still being made instead of reporting it pending.
    AudioBackend(std::shared_ptr<const ClipLibrary> clips, bool followsGameTime, bool waitForClips = true);

    Mixer& GetMixer() { return mixer_; }
    const ClipLibrary& Clips() const { return *clips_; }
    // Null for an empty name; an unknown name is warned about once. With
    // `pending` given, a clip not made yet is not waited for: null, and
    // *pending set (only when this backend does not wait for clips).
    ClipRef Find(std::string_view name, bool* pending = nullptr);
    void SetWaitForClips(bool wait) { waitForClips_ = wait; }
    // Fallback only: moves the mixer on to the current game time.
    void CatchUp();

  private:
    Mixer mixer_;
    std::shared_ptr<const ClipLibrary> clips_;
    std::set<std::string, std::less<>> warned_;
    bool followsGameTime_;
    bool waitForClips_;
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

    // The process is about to end: the device is silenced and left to the
    // operating system instead of being closed (see AudioDevice::Abandon).
    void ReleaseForExit() {
        if (device_) device_->Abandon();
    }

    void AfterUpdate(float dt) override;
    void FrameEnd(float dt) override;

    // The shipped sounds of data/sounds. The first call starts making them in
    // the background, through the sound cache of the data directory.
    static std::shared_ptr<const ClipLibrary> ShippedClips();
    // The current engine's module's backend, or the process-wide fallback.
    static std::shared_ptr<AudioBackend> CurrentBackend();

  private:
    void OpenDevice();
    std::shared_ptr<AudioBackend> backend_;
    std::unique_ptr<AudioDevice> device_;
    bool wantsDevice_ = false;
    int framesEnded_ = 0;
};

}  // namespace platform
