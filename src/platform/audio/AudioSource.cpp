#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <vector>

#include "platform/audio/AudioModule.h"
#include "platform/audio/Mixer.h"

namespace platform {
namespace {
// Main thread only, like every component.
std::vector<AudioSource*>& LiveSources() {
    static std::vector<AudioSource*> live;
    return live;
}
}  // namespace

AudioSource::AudioSource() {
    LiveSources().push_back(this);
}

AudioSource::~AudioSource() {
    auto& live = LiveSources();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Source& AudioSource::Bound() const {
    if (!source_) {
        backend_ = AudioModule::CurrentBackend();
        source_ = std::make_unique<Source>(backend_->GetMixer());
    }
    backend_->CatchUp();
    ApplySettings();
    return *source_;
}

void AudioSource::ApplySettings() const {
    if (!source_) return;
    float v = std::clamp(volume, 0.0f, 1.0f);
    if (source_->Volume() != v) source_->SetVolume(v);
    if (source_->Mute() != mute) source_->SetMute(mute);
}

void AudioSource::ApplyAllSettings() {
    for (AudioSource* s : LiveSources()) s->ApplySettings();
}

void AudioSource::Play() {
    lastPlayed = clip;
    ++playCount;
    Source& s = Bound();
    s.SetClip(backend_->Find(clip));
    s.SetLoop(loop);
    s.Play();
}

void AudioSource::Stop() {
    if (source_) Bound().Stop();
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    lastPlayed = clipName;
    ++playCount;
    Source& s = Bound();
    if (ClipRef c = backend_->Find(clipName)) s.PlayOneShot(std::move(c), std::max(0.0f, volumeScale));
}

bool AudioSource::IsPlaying() const {
    return source_ && Bound().IsPlaying();
}

void AudioSource::OnEnable() {
    if (playOnAwake && !IsPlaying()) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace platform

LR_REGISTER(platform::AudioSource, f("clip", &platform::AudioSource::clip);
            f("volume", &platform::AudioSource::volume); f("mute", &platform::AudioSource::mute);
            f("loop", &platform::AudioSource::loop); f("playOnAwake", &platform::AudioSource::playOnAwake);)
