#include "platform/audio/AudioModule.h"

#include <cstdlib>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/audio/AudioSource.h"

namespace platform {

AudioBackend::AudioBackend(std::shared_ptr<const ClipLibrary> clips, bool followsGameTime, bool waitForClips)
    : clips_(clips ? std::move(clips) : std::make_shared<const ClipLibrary>()),
      followsGameTime_(followsGameTime),
      waitForClips_(waitForClips),
      syncedTo_(Time::time) {}

ClipRef AudioBackend::Find(std::string_view name, bool* pending) {
    if (pending) *pending = false;
    if (name.empty()) return nullptr;
    ClipRef clip;
    if (pending && !waitForClips_) {
        clip = clips_->TryGet(name, pending);
        if (*pending) return nullptr;
    } else {
        clip = clips_->Get(name);
    }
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
    : backend_(std::make_shared<AudioBackend>(clips ? std::move(clips) : ShippedClips(), false)),
      wantsDevice_(!headless) {}

// Opening the sound device can take a tenth of a second (a sound server
// that is slow to answer, or none): it is opened once the first frame is on
// screen, so the window shows at once.
void AudioModule::OpenDevice() {
    wantsDevice_ = false;
    device_ = std::make_unique<AudioDevice>(backend_->GetMixer());
    device_->Open(false);
    // A device plays in real time: a frame never waits for a clip.
    if (!device_->NeedsGameTimeAdvance()) backend_->SetWaitForClips(false);
}

AudioModule::~AudioModule() {
    // The device thread must stop pulling before anything else goes.
    device_.reset();
}

void AudioModule::AfterUpdate(float) {
    AudioSource::ApplyAllSettings();
}

void AudioModule::FrameEnd(float dt) {
    if (wantsDevice_ && ++framesEnded_ >= 2) OpenDevice();
    const ClipLibrary& clips = backend_->Clips();
    if (!clips.HasWorker()) clips.Pump();  // no worker: one waiting clip a frame
    clips.ReportErrors();
    AudioSource::StartWaitingClips();
    AudioSource::ApplyAllSettings();
    if (!device_ || device_->NeedsGameTimeAdvance()) backend_->GetMixer().Advance(dt);
}

std::shared_ptr<const ClipLibrary> AudioModule::ShippedClips() {
    static std::shared_ptr<const ClipLibrary> shipped = [] {
        auto lib = std::make_shared<ClipLibrary>();
        // LONGREACH_SOUND_CACHE=off makes every clip afresh and writes nothing
        // (the test suite runs so, as its data directories come and go).
        const char* env = std::getenv("LONGREACH_SOUND_CACHE");
        bool cached = !(env && (std::string_view(env) == "off" || std::string_view(env) == "0"));
#ifdef __EMSCRIPTEN__
        // In the browser the data directory is the player's storage, kept for
        // the saves: the sounds are made afresh on each visit instead.
        cached = false;
#endif
        std::optional<SoundCache> cache;
        if (cached) cache.emplace(SoundCache::DefaultFolder());
        // A bad recipe is logged and left out; the rest still play.
        lib->StartLoading(Files::AssetPath("sounds"), std::move(cache));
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
