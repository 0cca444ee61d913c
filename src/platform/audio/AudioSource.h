// A sound source on an object: volume, mute, loop, a clip, one-shot plays.
// The mixer behind it plays the sound; this holds the state the game reads.
#pragma once

#include <string>

#include "platform/templates/Registry.h"

namespace platform {

class AudioSource : public Component {
    LR_COMPONENT(AudioSource)
public:
    std::string clip;  // sound name
    float volume = 1.0f;
    bool mute = false;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
    bool IsPlaying() const;
    void OnEnable() override;

    // The last clip started (one-shot or Play), for reports and tests.
    std::string lastPlayed;
    int playCount = 0;

private:
    double busyUntil_ = 0.0;  // game time until which something sounds
    bool playingLoop_ = false;
};

}  // namespace platform
