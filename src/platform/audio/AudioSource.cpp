#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/scene/Engine.h"

namespace platform {

// Without the mixer a clip counts as sounding for a short moment.
static constexpr double kDefaultClipLength = 0.25;

void AudioSource::Play() {
    lastPlayed = clip;
    ++playCount;
    if (loop)
        playingLoop_ = true;
    else
        busyUntil_ = std::max(busyUntil_, Time::time + kDefaultClipLength);
}

void AudioSource::Stop() {
    playingLoop_ = false;
    busyUntil_ = 0.0;
}

void AudioSource::PlayOneShot(const std::string& clipName, float) {
    lastPlayed = clipName;
    ++playCount;
    busyUntil_ = std::max(busyUntil_, Time::time + kDefaultClipLength);
}

bool AudioSource::IsPlaying() const { return playingLoop_ || Time::time < busyUntil_; }

void AudioSource::OnEnable() {
    if (playOnAwake && !IsPlaying()) Play();
}

}  // namespace platform

LR_REGISTER(platform::AudioSource, f("clip", &platform::AudioSource::clip); f("volume", &platform::AudioSource::volume);
            f("mute", &platform::AudioSource::mute); f("loop", &platform::AudioSource::loop);
            f("playOnAwake", &platform::AudioSource::playOnAwake);)
