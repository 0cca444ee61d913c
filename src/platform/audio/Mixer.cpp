/*
 * Keeps a list of playing voices, each tied to a channel, and adds them into stereo blocks. Play
 * appends a voice; Render sums the voices and then passes the same frame count to Step, which
 * moves positions and the clock, while Advance reaches Step without mixing. Voices, channels and
 * clock share one lock, which Step expects its caller to hold. Source owns one channel and works
 * through the mixer's public calls.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

Mixer::Mixer() {
    // Channel 0 is marked used from the start, so Play's default channel passes ValidChannel.
    // ReleaseChannel refuses to free it and CreateChannel searches from 1.
    channels_.push_back(Channel{1.0f, false, true});
}

VoiceId Mixer::Play(ClipRef clip, float volume, bool loop, ChannelId channel) {
    if (!clip || clip->samples.empty()) return 0;
    std::lock_guard lock(mutex_);
    if (!ValidChannel(channel)) return 0;
    if (voices_.size() >= MAX_VOICES) {
        // Make room: the oldest one-shot goes first, else the oldest voice.
        auto victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
        // New voices go to the back and erasing keeps the order, so begin() is the oldest. This
        // case is reached only when every voice loops.
        if (victim == voices_.end()) victim = voices_.begin();
        voices_.erase(victim);
    }
    VoiceId id = nextId_++;
    // When the counter wraps round, 0 is skipped because Play returns it for "nothing started".
    if (nextId_ == 0) nextId_ = 1;
    voices_.push_back(Voice{id, std::move(clip), std::max(volume, 0.0f), loop, channel, 0, clock_});
    return id;
}

void Mixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

bool Mixer::IsPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    if (id == 0) return false;
    return std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

size_t Mixer::VoiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

ChannelId Mixer::CreateChannel() {
    std::lock_guard lock(mutex_);
    for (ChannelId c = 1; c < channels_.size(); ++c) {
        if (!channels_[c].used) {
            // A reused slot gets a fresh Channel, so the last owner's volume and mute do not carry
            // over.
            channels_[c] = Channel{1.0f, false, true};
            return c;
        }
    }
    channels_.push_back(Channel{1.0f, false, true});
    return static_cast<ChannelId>(channels_.size() - 1);
}

void Mixer::ReleaseChannel(ChannelId channel) {
    std::lock_guard lock(mutex_);
    if (channel == 0 || !ValidChannel(channel)) return;
    // The voices must go before the slot is freed: Render indexes channels_ by v.channel without a
    // check, and the next owner of the id would otherwise inherit them.
    std::erase_if(voices_, [channel](const Voice& v) { return v.channel == channel; });
    channels_[channel].used = false;
}

void Mixer::SetChannelVolume(ChannelId channel, float volume) {
    std::lock_guard lock(mutex_);
    if (ValidChannel(channel)) channels_[channel].volume = std::max(volume, 0.0f);
}

void Mixer::SetChannelMute(ChannelId channel, bool mute) {
    std::lock_guard lock(mutex_);
    if (ValidChannel(channel)) channels_[channel].mute = mute;
}

void Mixer::StopChannel(ChannelId channel) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [channel](const Voice& v) { return v.channel == channel; });
}

bool Mixer::ChannelPlaying(ChannelId channel) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [channel](const Voice& v) { return v.channel == channel; });
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = std::max(volume, 0.0f);
}

float Mixer::MasterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

double Mixer::Time() const {
    std::lock_guard lock(mutex_);
    return static_cast<double>(clock_) / AUDIO_SAMPLE_RATE;
}

void Mixer::Step(int64_t frames) {
    clock_ += frames;
    std::erase_if(voices_, [frames](Voice& v) {
        size_t n = v.clip->samples.size();
        if (v.loop) {
            // A loop may pass its end several times in one step: position 90 of 100 plus 250
            // frames gives 340 % 100 = 40.
            v.position = static_cast<size_t>((v.position + static_cast<uint64_t>(frames)) % n);
            return false;
        }
        // position stays below n, so the subtraction cannot wrap. At position 90 of 100, 10 frames
        // end the voice and 9 leave it at 99.
        if (static_cast<uint64_t>(frames) >= n - v.position) return true;
        v.position += static_cast<size_t>(frames);
        return false;
    });
}

void Mixer::Advance(double seconds) {
    // The negated test turns away NaN as well as zero and negative times.
    if (!(seconds > 0)) return;
    std::lock_guard lock(mutex_);
    double total = seconds * AUDIO_SAMPLE_RATE + fraction_;
    // The small allowance keeps 1/60 s or 0.02 s steps whole despite binary fractions.
    auto frames = static_cast<int64_t>(std::floor(total + 1e-6));
    // Two steps of 0.6 sample move 0 frames, then 1, and keep 0.2. The remainder can be slightly
    // negative when the allowance rounded up; the next call takes it back.
    fraction_ = total - static_cast<double>(frames);
    if (frames > 0) Step(frames);
}

float Mixer::SoftClip(float x) {
    constexpr float KNEE = 0.8f;
    float a = std::abs(x);
    if (a <= KNEE) return x;
    // NaN fails the knee test too and lands here: it becomes silence, and an infinity becomes full
    // scale with its sign.
    if (!std::isfinite(a)) return std::isnan(a) ? 0.0f : std::copysign(1.0f, x);
    // tanh leaves the knee with slope 1, so the curve joins the straight part without a corner. An
    // input of 1.0 gives 0.8 + 0.2 * tanh(1), about 0.95.
    float bent = KNEE + (1.0f - KNEE) * std::tanh((a - KNEE) / (1.0f - KNEE));
    return std::copysign(bent, x);
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    std::lock_guard lock(mutex_);
    for (const Voice& v : voices_) {
        const Channel& ch = channels_[v.channel];
        float gain = v.volume * ch.volume;
        // Only the mixing is skipped; Step below still moves the voice, so it is in the right
        // place when unmuted.
        if (ch.mute || gain <= 0.0f) continue;
        const float* s = v.clip->samples.data();
        size_t n = v.clip->samples.size();
        // A local copy: the lasting move, and the removal of ended voices, is left to Step.
        size_t pos = v.position;
        for (int i = 0; i < frames; ++i) {
            if (pos >= n) {
                if (!v.loop) break;
                pos = 0;
            }
            float x = s[pos++] * gain;
            out[2 * i] += x;
            out[2 * i + 1] += x;
        }
    }
    // The limiter works on the finished sum, after the master volume, so overlapping voices are
    // bent together rather than one by one.
    for (size_t i = 0; i < 2 * static_cast<size_t>(frames); ++i) out[i] = SoftClip(out[i] * master_);
    Step(frames);
}

Source::Source(Mixer& mixer) : mixer_(mixer), channel_(mixer.CreateChannel()) {}

Source::~Source() {
    mixer_.ReleaseChannel(channel_);
}

void Source::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    mixer_.SetChannelVolume(channel_, volume_);
}

void Source::SetMute(bool mute) {
    mute_ = mute;
    mixer_.SetChannelMute(channel_, mute);
}

void Source::Play() {
    // main_ may still be 0 here, which matches no voice.
    mixer_.Stop(main_);
    // The voice plays at 1.0 because the channel already carries the source's volume; passing
    // volume_ too would apply it twice.
    main_ = mixer_.Play(clip_, 1.0f, loop_, channel_);
}

void Source::PlayOneShot(ClipRef clip, float volumeScale) {
    mixer_.Play(std::move(clip), volumeScale, false, channel_);
}

void Source::Stop() {
    // Stops the whole channel, since one-shots play on it too and PlayOneShot keeps no ids for
    // them.
    mixer_.StopChannel(channel_);
    main_ = 0;
}

bool Source::IsPlaying() const {
    return mixer_.ChannelPlaying(channel_);
}

}  // namespace platform
