// Software mixer: mono clips on voices, grouped in channels, mixed to stereo float.
//
// Time moves in two ways: Render() (the device pulls blocks on SDL's audio
// thread) or Advance() (headless runs step it with game time). A voice ends on
// the exact sample where its clip ends, so IsPlaying follows game time exactly.
// Every public call takes the mixer's lock; it is safe from any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform {

using VoiceId = uint32_t;    // 0 is never a voice
using ChannelId = uint32_t;  // channel 0 always exists (the default channel)

class Mixer {
  public:
    static constexpr size_t MAX_VOICES = 48;  // past this, the oldest one-shot makes room

    Mixer();

    // Starts `clip` now. Returns 0 (and plays nothing) for a null or empty clip,
    // or an unknown channel.
    VoiceId Play(ClipRef clip, float volume = 1.0f, bool loop = false, ChannelId channel = 0);
    void Stop(VoiceId id);
    bool IsPlaying(VoiceId id) const;
    size_t VoiceCount() const;

    // Channels scale and mute their voices live (a muted voice keeps running, silent).
    ChannelId CreateChannel();
    void ReleaseChannel(ChannelId channel);  // stops its voices; the id may be reused
    void SetChannelVolume(ChannelId channel, float volume);
    void SetChannelMute(ChannelId channel, bool mute);
    void StopChannel(ChannelId channel);
    bool ChannelPlaying(ChannelId channel) const;

    void SetMasterVolume(float volume);
    float MasterVolume() const;

    // Seconds of audio mixed or advanced since the start.
    double Time() const;
    // Moves every voice on by `seconds` without producing sound.
    void Advance(double seconds);
    // Mixes `frames` stereo frames (L, R, L, R, ...) into `out`, overwriting it, and moves time on.
    void Render(float* interleavedStereo, int frames);

    // Smooth limiter: linear up to 0.8, then bends toward +-1 and never past it.
    static float SoftClip(float x);

  private:
    struct Voice {
        VoiceId id;
        ClipRef clip;
        float volume;
        bool loop;
        ChannelId channel;
        size_t position;  // next sample of the clip
        int64_t startSample;
    };
    struct Channel {
        float volume = 1.0f;
        bool mute = false;
        bool used = false;
    };

    // Moves voices on by `frames`, dropping the ones that end. Lock held.
    void Step(int64_t frames);
    bool ValidChannel(ChannelId c) const { return c < channels_.size() && channels_[c].used; }

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<Channel> channels_;
    VoiceId nextId_ = 1;
    float master_ = 1.0f;
    int64_t clock_ = 0;      // samples rendered or advanced
    double fraction_ = 0.0;  // part of a sample Advance has not yet moved, so rounding never adds up
};

// One sound source (the mixer must outlive it): a channel with its volume, mute, loop flag and current clip.
// Play() starts the current clip (replacing the source's previous one), one-shots
// overlap freely, and IsPlaying() is true while any voice of the source sounds.
class Source {
  public:
    explicit Source(Mixer& mixer);
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    void SetClip(ClipRef clip) { clip_ = std::move(clip); }
    const ClipRef& Clip() const { return clip_; }
    void SetVolume(float volume);  // clamped to 0..1, applies to voices already playing
    float Volume() const { return volume_; }
    void SetMute(bool mute);  // silences everything on the source, one-shots included
    bool Mute() const { return mute_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool Loop() const { return loop_; }

    void Play();
    void PlayOneShot(ClipRef clip, float volumeScale = 1.0f);
    void Stop();
    bool IsPlaying() const;

  private:
    Mixer& mixer_;
    ChannelId channel_;
    ClipRef clip_;
    VoiceId main_ = 0;
    float volume_ = 1.0f;
    bool mute_ = false;
    bool loop_ = false;
};

}  // namespace platform
