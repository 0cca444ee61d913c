#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/JsonReader.h"

namespace platform {
namespace {

using nlohmann::json;
constexpr double SR = AUDIO_SAMPLE_RATE;
constexpr double TWO_PI = 6.283185307179586;
constexpr double MIN_ATTACK = 0.0005;  // no layer starts with a click
constexpr double MIN_FADE = 0.002;     // ... or stops with one

// Recipe objects: the engine's reader, refusing anything but an object.
class Reader : public JsonReader {
  public:
    Reader(const json& obj, std::string file, std::string path)
        : JsonReader(obj, std::move(file), std::move(path)) {
        RequireObject();
    }
};

enum class Wave { Sine, Square, Triangle, Saw };

struct Envelope {
    bool exponential = false;
    double attack = 0.005, decay = 0.0, sustain = 1.0, release = 0.01;

    // Level at time t of a gate lasting `length` seconds; zero at and after its end.
    double Level(double t, double length) const {
        if (t < 0 || t >= length) return 0.0;
        double a = std::max(attack, MIN_ATTACK);
        double up = t < a ? t / a : 1.0;
        if (exponential) {
            double level = t < a ? up : std::exp(-(t - a) / decay);
            double fade = std::min(MIN_FADE * 2.5, length * 0.5);
            return level * std::min(1.0, (length - t) / fade);
        }
        double r = std::min(std::max(release, MIN_FADE), length);
        auto held = [&](double u) {
            if (u < a) return u / a;
            if (u < a + decay) return 1.0 - (1.0 - sustain) * (u - a) / decay;
            return sustain;
        };
        double releaseAt = length - r;
        if (t < releaseAt) return held(t);
        return held(std::max(releaseAt, 0.0)) * (length - t) / r;
    }
};

Envelope ReadEnvelope(const Reader& layer) {
    Envelope env;
    const json* v = layer.Find("envelope");
    if (!v) return env;
    Reader r(*v, layer.File(), layer.Field("envelope"));
    std::string type = r.Choice("type", {"adsr", "exp"});
    if (type == "exp") {
        r.Allow({"type", "attack", "decay"});
        env.exponential = true;
        env.attack = r.Number("attack", 0.001, 0, 10);
        env.decay = r.Number("decay", std::nullopt, 0, 10, true);
    } else {
        r.Allow({"type", "attack", "decay", "sustain", "release"});
        env.attack = r.Number("attack", 0.005, 0, 10);
        env.decay = r.Number("decay", 0.0, 0, 10);
        env.sustain = r.Number("sustain", env.decay > 0 ? 0.0 : 1.0, 0, 1);
        env.release = r.Number("release", 0.01, 0, 10);
    }
    return env;
}

Wave ReadWave(const Reader& r) {
    std::string w = r.Choice("wave", {"sine", "square", "triangle", "saw"});
    if (w == "square") return Wave::Square;
    if (w == "triangle") return Wave::Triangle;
    if (w == "saw") return Wave::Saw;
    return Wave::Sine;
}

// Band-limited step correction, so square and saw stay clean at high pitches.
double PolyBlep(double p, double dt) {
    if (p < dt) {
        double x = p / dt;
        return x + x - x * x - 1.0;
    }
    if (p > 1.0 - dt) {
        double x = (p - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

double Oscillator(Wave wave, double p, double dt) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(TWO_PI * p);
        case Wave::Triangle:
            return 1.0 - 4.0 * std::abs(p - 0.5);
        case Wave::Saw:
            return 2.0 * p - 1.0 - PolyBlep(p, dt);
        case Wave::Square: {
            double q = p + 0.5;
            if (q >= 1.0) q -= 1.0;
            return (p < 0.5 ? 1.0 : -1.0) + PolyBlep(p, dt) - PolyBlep(q, dt);
        }
    }
    return 0.0;
}

struct Vibrato {
    double rate = 0, depth = 0;  // Hz, semitones
};

Vibrato ReadVibrato(const Reader& layer) {
    Vibrato vib;
    if (const json* v = layer.Find("vibrato")) {
        Reader r(*v, layer.File(), layer.Field("vibrato"));
        r.Allow({"rate", "depth"});
        vib.rate = r.Number("rate", std::nullopt, 0, 100);
        vib.depth = r.Number("depth", std::nullopt, 0, 12);
    }
    return vib;
}

// Adds a tone of `length` seconds starting at sample `first` into out.
void RenderTone(std::vector<double>& out, size_t first, double length, Wave wave, double f0, double f1,
                const Vibrato& vib, const Envelope& env, double gain) {
    size_t n = static_cast<size_t>(std::ceil(length * SR));
    double phase = 0.0;
    double ratio = std::log(f1 / f0);
    for (size_t i = 0; i < n && first + i < out.size(); ++i) {
        double t = i / SR;
        double f = f0 * std::exp(ratio * std::min(t / length, 1.0));
        if (vib.depth > 0) f *= std::exp2(vib.depth / 12.0 * std::sin(TWO_PI * vib.rate * t));
        double dt = std::min(f / SR, 0.5);
        out[first + i] += gain * env.Level(t, length) * Oscillator(wave, phase, dt);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
    }
}

// Pitch names: "C4" (middle C), "F#3", "Bb2", or a MIDI note number; "-" or "rest" is silence.
std::optional<double> PitchHz(const JsonReader& at) {
    const json& v = at.Json();
    double midi = 0;
    if (v.is_number()) {
        midi = v.get<double>();
        if (midi < 0 || midi > 127) at.Fail("MIDI note must be 0..127");
    } else if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s == "-" || s == "rest") return std::nullopt;
        static const int SEMITONE[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
        bool ok = !s.empty() && s[0] >= 'A' && s[0] <= 'G';
        int semi = ok ? SEMITONE[s[0] - 'A'] : 0;
        size_t i = 1;
        if (ok && i < s.size() && (s[i] == '#' || s[i] == 'b')) semi += s[i++] == '#' ? 1 : -1;
        ok = ok && s.size() == i + 1 && s[i] >= '0' && s[i] <= '8';
        if (!ok) at.Fail("unknown pitch '" + s + "' (use names like C4, F#3, Bb2, or '-' for a rest)");
        midi = 12 * (s[i] - '0' + 1) + semi;
    } else {
        at.Fail("pitch must be a note name or a MIDI number");
    }
    return 440.0 * std::exp2((midi - 69.0) / 12.0);
}

struct Note {
    std::optional<double> hz;
    double seconds;
};

std::vector<Note> ReadNotes(const Reader& r, double bpm) {
    JsonReader list = r.Get("notes");
    if (!list.Json().is_array() || list.Json().empty()) list.Fail("must be a list of [pitch, beats]");
    std::vector<Note> notes;
    for (const JsonReader& n : list.Elements()) {
        const json& v = n.Json();
        if (!v.is_array() || v.size() != 2 || !v[1].is_number() || !(v[1].get<double>() > 0))
            n.Fail("must be [pitch, beats] with beats above 0");
        notes.push_back({PitchHz(JsonReader(v[0], n.File(), n.Path())), v[1].get<double>() * 60.0 / bpm});
    }
    return notes;
}

void OnePoleFilters(std::vector<double>& buf, size_t first, size_t last, double lowpass, double highpass) {
    if (lowpass > 0) {
        double a = 1.0 - std::exp(-TWO_PI * lowpass / SR), y = 0;
        for (size_t i = first; i < last; ++i) buf[i] = y += a * (buf[i] - y);
    }
    if (highpass > 0) {
        double a = 1.0 - std::exp(-TWO_PI * highpass / SR), y = 0;
        for (size_t i = first; i < last; ++i) {
            y += a * (buf[i] - y);
            buf[i] -= y;
        }
    }
}

struct Layer {
    std::string type;
    double start = 0, length = 0, gain = 1, lowpass = 0, highpass = 0;
    Wave wave = Wave::Sine;
    double freq = 0, freqEnd = 0;
    Vibrato vibrato;
    Envelope env;
    bool pink = false;
    std::vector<Note> notes;
    double gate = 0.95;
};

Layer ReadLayer(const json& v, const std::string& file, size_t index, double defaultBpm) {
    Reader r(v, file, "layers[" + std::to_string(index) + "]");
    Layer L;
    L.type = r.Choice("type", {"tone", "noise", "notes"});
    if (!r.Has("type")) r.FailField("type", "is missing (tone, noise or notes)");
    L.start = r.Number("start", 0.0, 0, Synth::MAX_LENGTH);
    L.gain = r.Number("gain", 1.0, 0, 100);
    L.lowpass = r.Number("lowpass", 0.0, 0, 24000);
    L.highpass = r.Number("highpass", 0.0, 0, 24000);
    L.env = ReadEnvelope(r);
    if (L.type == "tone") {
        r.Allow({"type", "start", "duration", "gain", "lowpass", "highpass", "envelope", "wave", "freq",
                 "freqEnd", "vibrato"});
        L.length = r.Number("duration", std::nullopt, 0, Synth::MAX_LENGTH, true);
        L.wave = ReadWave(r);
        L.freq = r.Number("freq", std::nullopt, 0, 24000, true);
        L.freqEnd = r.Number("freqEnd", L.freq, 0, 24000, true);
        L.vibrato = ReadVibrato(r);
    } else if (L.type == "noise") {
        r.Allow({"type", "start", "duration", "gain", "lowpass", "highpass", "envelope", "color"});
        L.length = r.Number("duration", std::nullopt, 0, Synth::MAX_LENGTH, true);
        L.pink = r.Choice("color", {"white", "pink"}) == "pink";
    } else {
        r.Allow({"type", "start", "gain", "lowpass", "highpass", "envelope", "wave", "vibrato", "bpm", "gate",
                 "repeat", "notes"});
        L.wave = ReadWave(r);
        L.vibrato = ReadVibrato(r);
        double bpm = r.Number("bpm", defaultBpm, 0, 1000, true);
        L.gate = r.Number("gate", 0.95, 0, 1, true);
        double repeat = r.Number("repeat", 1.0, 1, 1000);
        if (repeat != std::floor(repeat)) r.FailField("repeat", "must be a whole number");
        std::vector<Note> once = ReadNotes(r, bpm);
        for (int k = 0; k < static_cast<int>(repeat); ++k)
            L.notes.insert(L.notes.end(), once.begin(), once.end());
        for (const Note& n : L.notes) L.length += n.seconds;
    }
    if (L.start + L.length > Synth::MAX_LENGTH) r.FailField("duration", "the layer ends past 60 seconds");
    return L;
}

void RenderLayer(const Layer& L, std::vector<double>& out, size_t index, uint32_t seed) {
    size_t first = static_cast<size_t>(std::llround(L.start * SR));
    if (L.type == "tone") {
        RenderTone(out, first, L.length, L.wave, L.freq, L.freqEnd, L.vibrato, L.env, L.gain);
    } else if (L.type == "notes") {
        double t = L.start;
        for (const Note& n : L.notes) {
            if (n.hz) {
                size_t at = static_cast<size_t>(std::llround(t * SR));
                RenderTone(out, at, n.seconds * L.gate, L.wave, *n.hz, *n.hz, L.vibrato, L.env, L.gain);
            }
            t += n.seconds;
        }
    } else {
        uint32_t state = seed * 2654435761u + static_cast<uint32_t>(index) * 40503u + 1u;
        if (state == 0) state = 1;  // xorshift never leaves zero
        double b0 = 0, b1 = 0, b2 = 0;
        size_t n = static_cast<size_t>(std::ceil(L.length * SR));
        for (size_t i = 0; i < n && first + i < out.size(); ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            double white = state / 2147483648.0 - 1.0;
            double x = white;
            if (L.pink) {  // Kellet's three-pole approximation of a -3 dB/octave slope
                b0 = 0.99765 * b0 + white * 0.0990460;
                b1 = 0.96300 * b1 + white * 0.2965164;
                b2 = 0.57000 * b2 + white * 1.0526913;
                x = (b0 + b1 + b2 + white * 0.1848) * 0.25;
            }
            out[first + i] += L.gain * L.env.Level(i / SR, L.length) * x;
        }
    }
}

}  // namespace

AudioClip Synth::FromText(std::string_view jsonText, std::string name, std::string_view file) {
    return FromJson(JsonReader::Parse(jsonText, std::string(file)), std::move(name), file);
}

AudioClip Synth::FromJson(const json& recipe, std::string name, std::string_view file) {
    const std::string fileName(file);
    Reader r(recipe, fileName, "");
    r.Allow({"description", "layers", "gain", "peak", "echo", "duration", "loop", "seed", "bpm"});
    double gain = r.Number("gain", 1.0, 0, 10);
    double peak = r.Number("peak", 0.9, 0, 1, true);
    bool loop = r.Bool("loop", false);
    double seed = r.Number("seed", 1.0, 0, 4294967295.0);
    double bpm = r.Number("bpm", 120.0, 0, 1000, true);

    const json* layersJson = &r.Get("layers").Json();
    if (!layersJson->is_array() || layersJson->empty()) r.FailField("layers", "must be a non-empty list");
    std::vector<Layer> layers;
    double end = 0;
    for (size_t i = 0; i < layersJson->size(); ++i) {
        layers.push_back(ReadLayer((*layersJson)[i], fileName, i, bpm));
        end = std::max(end, layers.back().start + layers.back().length);
    }

    double echoDelay = 0, echoFeedback = 0;
    int echoRepeats = 0;
    if (const json* e = r.Find("echo")) {
        Reader er(*e, fileName, "echo");
        er.Allow({"delay", "feedback"});
        echoDelay = er.Number("delay", std::nullopt, 0.001, 2);
        echoFeedback = er.Number("feedback", std::nullopt, 0, 0.95, true);
        // Repeats until they fall below -60 dB.
        echoRepeats = std::min(30, static_cast<int>(std::ceil(std::log(0.001) / std::log(echoFeedback))));
    }

    double length = r.Has("duration") ? r.Number("duration", std::nullopt, 0, MAX_LENGTH, true)
                                      : end + (loop ? 0.0 : echoRepeats * echoDelay);
    if (length > MAX_LENGTH) r.FailField("echo", "the echo tail makes the clip longer than 60 seconds");
    size_t count = std::max<size_t>(1, static_cast<size_t>(std::llround(length * SR)));
    size_t echoStep = static_cast<size_t>(std::llround(echoDelay * SR));

    // Layers render into a buffer long enough for every one of them; a loop folds it round.
    size_t renderCount = std::max(count, static_cast<size_t>(std::ceil(end * SR)) + 1);
    std::vector<double> dry(renderCount, 0.0);
    for (size_t i = 0; i < layers.size(); ++i) {
        std::vector<double> part(renderCount, 0.0);
        RenderLayer(layers[i], part, i, static_cast<uint32_t>(seed));
        const Layer& L = layers[i];
        if (L.lowpass > 0 || L.highpass > 0) OnePoleFilters(part, 0, part.size(), L.lowpass, L.highpass);
        for (size_t k = 0; k < renderCount; ++k) dry[k] += part[k];
    }
    std::vector<double> mix(count, 0.0);
    for (size_t k = 0; k < renderCount; ++k) {
        if (k < count)
            mix[k] += dry[k];
        else if (loop)
            mix[k % count] += dry[k];
    }
    if (echoRepeats > 0) {
        std::vector<double> wet = mix;
        double g = 1.0;
        for (int j = 1; j <= echoRepeats; ++j) {
            g *= echoFeedback;
            size_t shift = j * echoStep;
            for (size_t k = 0; k < count; ++k) {
                if (k >= shift)
                    wet[k] += g * mix[k - shift];
                else if (loop)
                    wet[k] += g * mix[(k + count - shift % count) % count];
            }
        }
        mix.swap(wet);
    }
    if (!loop) {  // whatever a fixed duration cuts off, the clip still ends in silence
        size_t fade = std::min(count, static_cast<size_t>(MIN_FADE * SR));
        for (size_t k = 0; k < fade; ++k) mix[count - 1 - k] *= static_cast<double>(k) / fade;
    }

    double maxAbs = 0;
    for (double x : mix) maxAbs = std::max(maxAbs, std::abs(x));
    double scale = maxAbs > 1e-12 ? peak / maxAbs * gain : 0.0;
    AudioClip clip;
    clip.name = std::move(name);
    clip.loopable = loop;
    clip.samples.resize(count);
    for (size_t k = 0; k < count; ++k) {
        double y = mix[k] * scale;
        clip.samples[k] = static_cast<float>(std::isfinite(y) ? std::clamp(y, -1.0, 1.0) : 0.0);
    }
    return clip;
}

}  // namespace platform
