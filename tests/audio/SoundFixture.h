// An engine with the audio module on a small clip library of exact lengths,
// frames of 1/64 s (exact in binary), and a private data directory for prefs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Files.h"
#include "platform/Prefs.h"
#include "platform/audio/AudioModule.h"
#include "platform/scene/Engine.h"

namespace soundtest {

constexpr float kDt = 1.0f / 64.0f;

// A constant clip (easy to measure in the mix) lasting `frames` game frames.
inline platform::AudioClip Clip(const std::string& name, int frames, float level = 0.5f) {
    platform::AudioClip c;
    c.name = name;
    c.samples.assign(static_cast<size_t>(frames) * platform::AUDIO_SAMPLE_RATE / 64, level);
    return c;
}

class SoundFixture : public testing_support::EngineTest {
  protected:
    // A test may call TearDown(); SetUp() to start again on a fresh engine.
    void SetUp() override {
        if (!engine) engine = std::make_unique<platform::Engine>();
        platform::Prefs::Load();

        auto lib = std::make_shared<platform::ClipLibrary>();
        lib->Add(Clip("short", 8));   // 0.125 s
        lib->Add(Clip("long", 16));   // 0.25 s
        lib->Add(Clip("music", 64));  // 1 s
        for (const char* n : {"a", "b", "c", "d"}) lib->Add(Clip(n, 4));
        audio_ = engine->AddModule<platform::AudioModule>(true, lib);
    }
    void TearDown() override {
        engine.reset();
        platform::Prefs::Reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kDt);
    }
    // Peak of the next `frames` stereo frames of the mix (moves the mixer on).
    float MixPeak(int frames = 256) {
        std::vector<float> out(2 * static_cast<size_t>(frames));
        audio_->GetMixer().Render(out.data(), frames);
        float p = 0;
        for (float s : out) p = std::max(p, std::abs(s));
        return p;
    }

    platform::AudioModule* audio_ = nullptr;
};

}  // namespace soundtest
