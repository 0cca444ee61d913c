// Cost of mixing one 10 ms device block (480 stereo frames at 48 kHz) with 8 voices.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/Synth.h"

namespace {

void BM_Render10msWith8Voices(benchmark::State& state) {
    // The clip is built once and shared by all the voices, so the timed loop pays for mixing but
    // not for synthesis.
    platform::ClipRef clip = std::make_shared<platform::AudioClip>(platform::Synth::FromText(
        R"({"layers": [{"type": "tone", "wave": "saw", "freq": 220, "duration": 1.0}]})", "bench",
        "bench.json"));
    platform::Mixer mixer;
    platform::Source music(mixer), fx(mixer);
    music.SetClip(clip);
    music.SetLoop(true);
    music.Play();
    // Seven voices here and the looping music source make eight.
    for (int i = 0; i < 7; ++i) mixer.Play(clip, 0.5f, true);
    constexpr int FRAMES = platform::AUDIO_SAMPLE_RATE / 100;
    // Two floats a frame, left and right: 48000 / 100 = 480 frames need 960 floats.
    std::vector<float> block(2 * FRAMES);
    for (auto _ : state) {
        mixer.Render(block.data(), FRAMES);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    // Items are stereo frames, so the rate divided by 48000 is the speed relative to real time.
    state.SetItemsProcessed(state.iterations() * FRAMES);
}
BENCHMARK(BM_Render10msWith8Voices);

// Each iteration parses and renders the recipe afresh. Both layers span 16 beats (4 x 4 and 2 x
// 8), 10 s at 96 bpm.
void BM_SynthesiseSoundtrackSizedRecipe(benchmark::State& state) {
    const char* recipe = R"({"loop": true, "echo": {"delay": 0.3125, "feedback": 0.25}, "layers": [
        {"type": "notes", "wave": "triangle", "bpm": 96, "lowpass": 3000, "repeat": 4,
         "notes": [["E5", 1], ["G5", 1], ["C6", 1], ["G5", 1]]},
        {"type": "notes", "wave": "sine", "bpm": 96, "repeat": 8, "notes": [["C3", 2]]}]})";
    for (auto _ : state) benchmark::DoNotOptimize(platform::Synth::FromText(recipe, "music", "music.json"));
}
BENCHMARK(BM_SynthesiseSoundtrackSizedRecipe)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
