// A sound the game can play: mono float samples at the mixer's rate.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {

constexpr int AUDIO_SAMPLE_RATE = 48000;

struct AudioClip {
    std::string name;
    std::vector<float> samples;  // mono, AUDIO_SAMPLE_RATE per second, within [-1, 1]
    bool loopable = false;       // built to loop seamlessly (music)

    size_t SampleCount() const { return samples.size(); }
    double Length() const { return static_cast<double>(samples.size()) / AUDIO_SAMPLE_RATE; }
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace platform
