/*
 * Carries each component's plain fields and play requests over to a mixer channel. Bound() creates
 * that channel on first use, brings game time and settings up to date and hands it to the calls
 * below. When the backend reports a clip as pending, the request goes into waiting_, and
 * StartWaitingClips() asks again until the clip is settled. The list of live sources, kept by
 * constructor and destructor, is how the static passes reach them.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <vector>

#include "platform/Prefs.h"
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
    // The backend is picked once and then kept, even if another engine becomes current later.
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
    const bool silent = mute || (!muteWithSetting.empty() && Prefs::GetInt(muteWithSetting, 1) == 0);
    if (source_->Mute() != silent) source_->SetMute(silent);
}

void AudioSource::ApplyAllSettings() {
    for (AudioSource* s : LiveSources()) s->ApplySettings();
}

void AudioSource::StartWaitingClips() {
    for (AudioSource* s : LiveSources())
        if (!s->waiting_.empty()) s->StartWaiting();
}

// Relies on backend_ and source_ being set: requests enter waiting_ only after Bound() has run.
void AudioSource::StartWaiting() {
    std::vector<Waiting> still;
    for (Waiting& w : waiting_) {
        bool pending = false;
        ClipRef c = backend_->Find(w.clip, &pending);
        if (pending) {
            still.push_back(std::move(w));
        } else if (w.oneShot) {
            if (c) source_->PlayOneShot(std::move(c), w.volumeScale);
        } else {
            source_->SetClip(std::move(c));
            source_->SetLoop(w.loop);
            source_->Play();
        }
    }
    waiting_.swap(still);
}

void AudioSource::Play() {
    lastPlayed = clip;
    ++playCount;
    Source& s = Bound();
    // At most one Play() request waits at a time: a newer one replaces it, while waiting one-shots
    // stay.
    std::erase_if(waiting_, [](const Waiting& w) { return !w.oneShot; });
    bool pending = false;
    ClipRef c = backend_->Find(clip, &pending);
    if (pending) {
        s.SetClip(nullptr);
        s.Play();  // what Play() started before stops now, as it would for a ready clip
        waiting_.push_back({clip, 1.0f, false, loop});
        return;
    }
    s.SetClip(std::move(c));
    s.SetLoop(loop);
    s.Play();
}

void AudioSource::Stop() {
    // A request left here would start after the stop. A source that was never bound has nothing to
    // silence, so it is not bound just for this.
    waiting_.clear();
    if (source_) Bound().Stop();
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    lastPlayed = clipName;
    ++playCount;
    Source& s = Bound();
    bool pending = false;
    ClipRef c = backend_->Find(clipName, &pending);
    if (pending)
        waiting_.push_back({clipName, std::max(0.0f, volumeScale), true, false});
    else if (c)
        s.PlayOneShot(std::move(c), std::max(0.0f, volumeScale));
}

bool AudioSource::IsPlaying() const {
    return source_ && (!waiting_.empty() || Bound().IsPlaying());
}

void AudioSource::OnEnable() {
    // A source already sounding or waiting for its clip when enabled is left alone, not restarted.
    if (playOnAwake && !IsPlaying()) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace platform

LR_REGISTER(platform::AudioSource, f("clip", &platform::AudioSource::clip);
            f("volume", &platform::AudioSource::volume); f("mute", &platform::AudioSource::mute);
            f("loop", &platform::AudioSource::loop); f("playOnAwake", &platform::AudioSource::playOnAwake);
            f("muteWithSetting", &platform::AudioSource::muteWithSetting);)
