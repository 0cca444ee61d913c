// Small measurements shared by the audio tests.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace audiotest {

inline float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0;
    for (size_t i = from; i < s.size() && i < to; ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

inline double Rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i < s.size() && i < to; ++i, ++n) sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / n) : 0.0;
}

// Sign changes per second over [from, to): twice the frequency of a clean tone.
inline double ZeroCrossingsPerSecond(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    size_t n = 0;
    for (size_t i = from + 1; i < to; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return to > from ? n * double(platform::AUDIO_SAMPLE_RATE) / double(to - from) : 0.0;
}

inline size_t At(double seconds) {
    return static_cast<size_t>(std::llround(seconds * platform::AUDIO_SAMPLE_RATE));
}

}  // namespace audiotest
