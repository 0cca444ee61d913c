// A sound source on an object: a clip, volume, mute, loop, one-shot plays.
//
// Each source is a channel of the shared mixer (see AudioModule). The fields
// are plain values the game sets directly; every call on the source and the
// audio module (after the update and at the end of each frame) pass them on,
// so a volume or mute change reaches everything already sounding on the
// source, one-shots included.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/templates/Registry.h"

namespace platform {

class AudioBackend;
class Source;

class AudioSource : public Component {
    LR_COMPONENT(AudioSource)
  public:
    AudioSource();
    ~AudioSource() override;
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    std::string clip;  // sound name
    float volume = 1.0f;
    bool mute = false;
    bool loop = false;  // read when Play() starts the clip
    bool playOnAwake = false;
    // The name of an int preference (the player's sound switch, "Sound"):
    // while it is 0 the source is silent, as if muted.
    std::string muteWithSetting;

    // Starts `clip` from the beginning, replacing the clip Play() started before.
    void Play();
    // Silences everything on the source, one-shots included.
    void Stop();
    // Plays `clipName` once over whatever is sounding; scaled by `volumeScale`.
    void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
    // True while anything started on this source is still sounding (or waits
    // for its clip to be made: it then starts at once, from its beginning).
    bool IsPlaying() const;
    // Passes volume and mute on to the mixer now (the calls above do it too).
    void ApplySettings() const;

    void OnEnable() override;
    void OnDisable() override;

    // The last clip started (one-shot or Play), for reports and tests.
    std::string lastPlayed;
    int playCount = 0;

    // Every live source (the audio module runs this during the frame).
    static void ApplyAllSettings();
    // Starts what live sources were asked to play before its clip was made.
    static void StartWaitingClips();

  private:
    struct Waiting {
        std::string clip;
        float volumeScale;
        bool oneShot;
        bool loop;
    };
    void StartWaiting();

    Source& Bound() const;  // binds to the current backend on first use

    mutable std::shared_ptr<AudioBackend> backend_;
    mutable std::unique_ptr<Source> source_;  // declared after backend_: goes first
    std::vector<Waiting> waiting_;            // asked for while their clips were still being made
};

}  // namespace platform
