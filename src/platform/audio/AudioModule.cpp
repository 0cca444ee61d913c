#include "platform/audio/AudioModule.h"

#include "platform/Log.h"
#include "platform/audio/AudioSource.h"

namespace platform {

AudioBackend::AudioBackend(std::shared_ptr<const ClipLibrary> clips, bool followsGameTime)
    : clips_(clips ? std::move(clips) : std::make_shared<const ClipLibrary>()),
      followsGameTime_(followsGameTime),
      syncedTo_(Time::time) {}

ClipRef AudioBackend::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    ClipRef clip = clips_->Get(name);
    if (!clip && warned_.insert(std::string(name)).second)
        Log::Warning("AudioSource: no sound named \"" + std::string(name) + "\"");
    return clip;
}

void AudioBackend::CatchUp() {
    if (!followsGameTime_) return;
    // A new engine starts its clock at zero again: carry on from there.
    if (Time::time > syncedTo_) mixer_.Advance(Time::time - syncedTo_);
    syncedTo_ = Time::time;
}

AudioModule::AudioModule(bool headless, std::shared_ptr<const ClipLibrary> clips)
    : backend_(std::make_shared<AudioBackend>(clips ? std::move(clips) : ShippedClips(), false)) {
    if (!headless) {
        device_ = std::make_unique<AudioDevice>(backend_->GetMixer());
        device_->Open(false);
    }
}

AudioModule::~AudioModule() {
    // The device thread must stop pulling before anything else goes.
    device_.reset();
}

void AudioModule::AfterUpdate(float) {
    AudioSource::ApplyAllSettings();
}

void AudioModule::FrameEnd(float dt) {
    AudioSource::ApplyAllSettings();
    if (!device_ || device_->NeedsGameTimeAdvance()) backend_->GetMixer().Advance(dt);
}

std::shared_ptr<const ClipLibrary> AudioModule::ShippedClips() {
    static std::shared_ptr<const ClipLibrary> shipped = [] {
        auto lib = std::make_shared<ClipLibrary>();
        lib->LoadAll();  // a bad recipe is logged and left out; the rest still play
        return std::shared_ptr<const ClipLibrary>(std::move(lib));
    }();
    return shipped;
}

std::shared_ptr<AudioBackend> AudioModule::CurrentBackend() {
    if (Engine::HasCurrent())
        if (auto* module = Engine::Current().GetModule<AudioModule>()) return module->backend_;
    static std::shared_ptr<AudioBackend> fallback = std::make_shared<AudioBackend>(ShippedClips(), true);
    return fallback;
}

}  // namespace platform
