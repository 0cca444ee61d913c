/*
 * Turns a JSON recipe into a finished mono clip. FromJson first reads and checks the settings and
 * every layer, then renders the layers into one buffer, filtering some on the way, and adds echo,
 * an end fade and a final level. Tones, note lists and noise share EnvelopeCursor for their
 * loudness over time, and RenderTone serves both single tones and notes. The order matters: loops
 * are folded before the echo, and the level is set last, from the loudest sample of the whole mix.
 * Noise comes from a seeded generator, so a recipe gives the same noise each time.
 */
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

// Times are in seconds. These defaults serve a layer without an envelope: a short attack, full
// level, a short release. The exponential kind uses only attack and decay.
struct Envelope {
    bool exponential = false;
    double attack = 0.005, decay = 0.0, sustain = 1.0, release = 0.01;
};

// Walks an envelope sample by sample over a gate of `length` seconds; zero at
// and after its end. The exponential decay is a running product, not an exp per sample.
class EnvelopeCursor {
  public:
    // Keeps a reference to `env`, which must outlive the cursor. The release is cut to the gate's
    // length so that it cannot start before the gate does, and the closing fade of an exponential
    // envelope takes at most half the gate. An exponential envelope needs a decay above 0, as
    // step_ divides by it.
    EnvelopeCursor(const Envelope& env, double length)
        : env_(env),
          length_(length),
          attack_(std::max(env.attack, MIN_ATTACK)),
          fade_(std::min(MIN_FADE * 2.5, length * 0.5)),
          release_(std::min(std::max(env.release, MIN_FADE), length)),
          step_(env.exponential ? std::exp(-1.0 / (env.decay * SR)) : 1.0) {
        releaseAt_ = length_ - release_;
        // The release starts from the level reached by then, even in mid-attack, so there is no
        // jump. With attack 0.1, release 0.2 and length 0.25 it begins at 0.05 s, from level 0.5.
        releaseFrom_ = Held(std::max(releaseAt_, 0.0));
    }

    // Each call moves on by one sample, so it must be called exactly once per sample, in order,
    // even where the result is not needed.
    float Next() {
        double t = static_cast<double>(i_++) / SR;
        if (t >= length_) return 0.0f;
        double level;
        if (env_.exponential) {
            if (t < attack_) {
                level = t / attack_;
            } else {
                if (!decaying_) {
                    // The attack seldom ends exactly on a sample, so the first decay level is
                    // worked out from the true time; after that step_ carries it on.
                    decayLevel_ = std::exp(-(t - attack_) / env_.decay);
                    decaying_ = true;
                }
                level = decayLevel_;
                decayLevel_ *= step_;
            }
            // An exponential never reaches zero by itself, so its last few milliseconds are also
            // scaled down in a straight line.
            if (length_ - t < fade_) level *= (length_ - t) / fade_;
        } else {
            level = t < releaseAt_ ? Held(t) : releaseFrom_ * (length_ - t) / release_;
        }
        return static_cast<float>(level);
    }

  private:
    double Held(double u) const {
        if (u < attack_) return u / attack_;
        // With attack 0.01, decay 0.1 and sustain 0.5, u = 0.06 gives 1 - 0.5 * 0.05 / 0.1 = 0.75.
        // A decay of 0 makes this test false, so the division is not reached.
        if (u < attack_ + env_.decay) return 1.0 - (1.0 - env_.sustain) * (u - attack_) / env_.decay;
        return env_.sustain;
    }

    const Envelope& env_;
    double length_, attack_, fade_, release_, releaseAt_ = 0, releaseFrom_ = 0;
    double step_, decayLevel_ = 0;
    bool decaying_ = false;
    size_t i_ = 0;
};

// The type is read first because it decides which fields are allowed: "sustain" and "release" are
// not on the list for "exp".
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
        // The default follows the decay: with a decay the sound falls to silence, without one it
        // holds full level.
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
float PolyBlep(float p, float dt) {
    // `p` is the phase and `dt` its step per sample. The result differs from zero only within one
    // step of the wrap: it rises to +1 just before and starts at -1 just after. The saw subtracts
    // it, so its drop from +1 to -1 passes through 0 instead of jumping.
    if (p < dt) {
        float x = p / dt;
        return x + x - x * x - 1.0f;
    }
    if (p > 1.0f - dt) {
        float x = (p - 1.0f) / dt;
        return x * x + x + x + 1.0f;
    }
    return 0.0f;
}

// sin(2 pi p) for a phase p in [0, 1): an odd polynomial on the quarter wave
// (error below 1e-6, far under what a float sample resolves audibly).
float SinTurns(float p) {
    // The two folds below bring x into the quarter wave around zero, where the polynomial is
    // accurate. For p = 0.1, x = -0.4 folds to -0.1, s is about -0.588, and the result is +0.588.
    float x = p - 0.5f;  // sin(2 pi p) = -sin(2 pi x), x in [-0.5, 0.5)
    if (x > 0.25f)
        x = 0.5f - x;
    else if (x < -0.25f)
        x = -0.5f - x;
    float y = static_cast<float>(TWO_PI) * x;
    float y2 = y * y;
    float s = y * (1.0f + y2 * (-1.0f / 6 + y2 * (1.0f / 120 + y2 * (-1.0f / 5040 + y2 * (1.0f / 362880)))));
    return -s;
}

float Oscillator(Wave wave, float p, float dt) {
    switch (wave) {
        case Wave::Sine:
            return SinTurns(p);
        case Wave::Triangle:
            // Runs from -1 at p = 0 up to 1 at p = 0.5 and back. It has corners but no jumps, so
            // it gets no step correction.
            return 1.0f - 4.0f * std::abs(p - 0.5f);
        case Wave::Saw:
            return 2.0f * p - 1.0f - PolyBlep(p, dt);
        case Wave::Square: {
            // A square jumps twice per turn, up at p = 0 and down at p = 0.5. q is the phase moved
            // by half a turn, so the second correction sits on the downward jump.
            float q = p + 0.5f;
            if (q >= 1.0f) q -= 1.0f;
            return (p < 0.5f ? 1.0f : -1.0f) + PolyBlep(p, dt) - PolyBlep(q, dt);
        }
    }
    return 0.0f;
}

struct Vibrato {
    double rate = 0, depth = 0;  // Hz, semitones
};

Vibrato ReadVibrato(const Reader& layer) {
    // Without a "vibrato" field the depth stays 0, which RenderTone takes as off.
    Vibrato vib;
    if (const json* v = layer.Find("vibrato")) {
        Reader r(*v, layer.File(), layer.Field("vibrato"));
        r.Allow({"rate", "depth"});
        vib.rate = r.Number("rate", std::nullopt, 0, 100);
        vib.depth = r.Number("depth", std::nullopt, 0, 12);
    }
    return vib;
}

// Samples of `length` seconds (what a layer of that length covers).
size_t SampleSpan(double length) {
    // Rounded up so that a part sample still counts: 2.3 samples cover samples 0, 1 and 2.
    return static_cast<size_t>(std::ceil(length * SR));
}

// Adds a tone of `length` seconds starting at sample `first` into out[0, size).
// The phase moves by a per-sample increment; a sweep multiplies the pitch by
// a constant ratio each sample, and vibrato is worked out every few samples.
void RenderTone(float* out, size_t size, size_t first, double length, Wave wave, double f0, double f1,
                const Vibrato& vib, const Envelope& env, float gain) {
    // Also keeps size - first below from wrapping round.
    if (first >= size) return;
    const size_t n = std::min(SampleSpan(length), size - first);
    constexpr size_t VIBRATO_BLOCK = 32;
    EnvelopeCursor level(env, length);
    const bool sweep = f1 != f0;
    // Equal ratios make the sweep even in pitch rather than in Hz: 440 to 880 Hz over one second
    // is at about 622 Hz halfway, not 660. Both frequencies and the length must be above 0.
    const double ratio = sweep ? std::exp(std::log(f1 / f0) / (length * SR)) : 1.0;
    const double fMin = std::min(f0, f1), fMax = std::max(f0, f1);
    const bool wobble = vib.depth > 0;
    auto wobbleAt = [&](size_t i) {
        // The depth is in semitones, so 12 swings the pitch between half and double.
        return std::exp2(vib.depth / 12.0 * std::sin(TWO_PI * vib.rate * (static_cast<double>(i) / SR)));
    };
    // The factor is worked out once per block and drawn as a straight line in between. Both ends
    // start at sample 0 because the first pass of the loop moves wobbleTo into wobbleFrom.
    double wobbleFrom = wobble ? wobbleAt(0) : 1.0, wobbleTo = wobbleFrom;
    double f = f0, phase = 0.0;
    float* o = out + first;
    for (size_t i = 0; i < n; ++i) {
        // Vibrato changes this copy only; applied to f itself it would pile up in the sweep.
        double fi = f;
        if (wobble) {
            size_t k = i % VIBRATO_BLOCK;
            if (k == 0) {
                wobbleFrom = wobbleTo;
                wobbleTo = wobbleAt(i + VIBRATO_BLOCK);
            }
            fi *= wobbleFrom + (wobbleTo - wobbleFrom) * (static_cast<double>(k) / VIBRATO_BLOCK);
        }
        // Half a turn per sample is the highest pitch the sample rate can hold. The limit also
        // means one subtraction is enough to bring the phase back below 1.
        double dt = std::min(fi / SR, 0.5);
        o[i] += gain * level.Next() * Oscillator(wave, static_cast<float>(phase), static_cast<float>(dt));
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        // The clamp stops rounding in the running product from carrying the pitch past either end.
        if (sweep) f = std::clamp(f * ratio, fMin, fMax);
    }
}

// Pitch names: "C4" (middle C), "F#3", "Bb2", or a MIDI note number; "-" or "rest" is silence.
std::optional<double> PitchHz(const JsonReader& at) {
    const json& v = at.Json();
    double midi = 0;
    if (v.is_number()) {
        // Fractions are accepted, so 69.5 is a quarter tone above A4.
        midi = v.get<double>();
        if (midi < 0 || midi > 127) at.Fail("MIDI note must be 0..127");
    } else if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s == "-" || s == "rest") return std::nullopt;
        // Semitones above C, indexed from the letter A, because octave numbers change at C.
        static const int SEMITONE[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
        bool ok = !s.empty() && s[0] >= 'A' && s[0] <= 'G';
        int semi = ok ? SEMITONE[s[0] - 'A'] : 0;
        size_t i = 1;
        if (ok && i < s.size() && (s[i] == '#' || s[i] == 'b')) semi += s[i++] == '#' ? 1 : -1;
        // Exactly one octave digit must follow and end the name. The size is compared first, so
        // s[i] is not read past the end.
        ok = ok && s.size() == i + 1 && s[i] >= '0' && s[i] <= '8';
        if (!ok) at.Fail("unknown pitch '" + s + "' (use names like C4, F#3, Bb2, or '-' for a rest)");
        // "Bb2" has semi = 11 - 1 = 10 and gives 12 * 3 + 10 = 46, about 116.5 Hz. "Cb4" gives 59,
        // the same note as "B3".
        midi = 12 * (s[i] - '0' + 1) + semi;
    } else {
        at.Fail("pitch must be a note name or a MIDI number");
    }
    return 440.0 * std::exp2((midi - 69.0) / 12.0);
}

// An empty `hz` is a rest. `seconds` is the full time until the next note, before the gate
// shortens the sound.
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
        // Beats become seconds here: 2 beats at 120 bpm last 1 second.
        notes.push_back({PitchHz(JsonReader(v[0], n.File(), n.Path())), v[1].get<double>() * 60.0 / bpm});
    }
    return notes;
}

// A one-pole low- or high-pass over buf[first, last), carried on past `last`
// (up to `limit`) for as long as its state still rings. Returns where it stopped.
size_t OnePole(float* buf, size_t first, size_t last, size_t limit, double cutoff, bool highpass) {
    // The share of the gap between input and state that is closed per sample; a higher cutoff
    // brings it nearer to 1.
    const double a = 1.0 - std::exp(-TWO_PI * cutoff / SR);
    double y = 0;
    size_t i = first;
    for (; i < last; ++i) {
        y += a * (buf[i] - y);
        // The state takes in the sample before it is overwritten. The high-pass is what the
        // low-pass leaves over, so one state serves both.
        buf[i] = static_cast<float>(highpass ? buf[i] - y : y);
    }
    // Past the layer the input is silence and the state dies away; stopping at a tiny level spares
    // the rest of the buffer.
    for (; i < limit && std::abs(y) > 1e-9; ++i) {
        y += a * (buf[i] - y);
        buf[i] = static_cast<float>(highpass ? buf[i] - y : y);
    }
    return i;
}

// Start and length are in seconds, and a filter value of 0 means no filter. Fields that do not
// belong to the layer's type keep their defaults.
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
        // Read as a number and checked here, so 2.5 is reported rather than cut to 2.
        if (repeat != std::floor(repeat)) r.FailField("repeat", "must be a whole number");
        std::vector<Note> once = ReadNotes(r, bpm);
        for (int k = 0; k < static_cast<int>(repeat); ++k)
            L.notes.insert(L.notes.end(), once.begin(), once.end());
        // Counts rests and the gaps left by the gate: four one-beat notes at 120 bpm, repeated
        // twice, make 4 seconds.
        for (const Note& n : L.notes) L.length += n.seconds;
    }
    // Start and length are each limited when read, but their sum, or a long note list, can still
    // be too much.
    if (L.start + L.length > Synth::MAX_LENGTH) r.FailField("duration", "the layer ends past 60 seconds");
    return L;
}

// Adds the layer into out[0, size); returns the end of the samples it touched.
size_t RenderLayer(const Layer& L, float* out, size_t size, size_t index, uint32_t seed) {
    const size_t first = static_cast<size_t>(std::llround(L.start * SR));
    const float gain = static_cast<float>(L.gain);
    size_t end = first;
    if (L.type == "tone") {
        RenderTone(out, size, first, L.length, L.wave, L.freq, L.freqEnd, L.vibrato, L.env, gain);
        end = first + SampleSpan(L.length);
    } else if (L.type == "notes") {
        // The time runs on in seconds and each note rounds its own start from it, so rounding
        // errors do not add up over a long list.
        double t = L.start;
        for (const Note& n : L.notes) {
            if (n.hz) {
                size_t at = static_cast<size_t>(std::llround(t * SR));
                // Both frequencies are the same, so there is no sweep. Each note begins with a new
                // envelope and phase zero.
                RenderTone(out, size, at, n.seconds * L.gate, L.wave, *n.hz, *n.hz, L.vibrato, L.env, gain);
                end = std::max(end, at + SampleSpan(n.seconds * L.gate));
            }
            t += n.seconds;
        }
    } else {
        // The layer's index is mixed in so that two noise layers of one recipe do not start alike
        // and merely double each other.
        uint32_t state = seed * 2654435761u + static_cast<uint32_t>(index) * 40503u + 1u;
        if (state == 0) state = 1;  // xorshift never leaves zero
        float b0 = 0, b1 = 0, b2 = 0;
        EnvelopeCursor level(L.env, L.length);
        const size_t n = SampleSpan(L.length);
        for (size_t i = 0; i < n && first + i < size; ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // Brings the 32-bit state into the range from about -1 to 1.
            float white = static_cast<float>(state / 2147483648.0 - 1.0);
            float x = white;
            if (L.pink) {  // Kellet's three-pole approximation of a -3 dB/octave slope
                b0 = 0.99765f * b0 + white * 0.0990460f;
                b1 = 0.96300f * b1 + white * 0.2965164f;
                b2 = 0.57000f * b2 + white * 1.0526913f;
                x = (b0 + b1 + b2 + white * 0.1848f) * 0.25f;
            }
            out[first + i] += gain * level.Next() * x;
        }
        end = first + n;
    }
    // The span may reach past the buffer although the writes did not; the caller uses the result
    // as a loop bound.
    return std::min(end, size);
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
    // The upper limit is the largest 32-bit value, so the casts to uint32_t below cannot overflow.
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

    // A given duration wins. Otherwise the clip lasts to the end of its latest layer plus the echo
    // tail: 1 s with a 0.25 s delay and 10 repeats gives 3.5 s. A loop gets no tail, as its echoes
    // wrap round to the start.
    double length = r.Has("duration") ? r.Number("duration", std::nullopt, 0, MAX_LENGTH, true)
                                      : end + (loop ? 0.0 : echoRepeats * echoDelay);
    if (length > MAX_LENGTH) r.FailField("echo", "the echo tail makes the clip longer than 60 seconds");
    // At least one sample, since the loop code below takes remainders by count.
    size_t count = std::max<size_t>(1, static_cast<size_t>(std::llround(length * SR)));
    size_t echoStep = static_cast<size_t>(std::llround(echoDelay * SR));

    // Layers render into one buffer long enough for every one of them (a loop
    // folds it round); a filtered layer goes through one shared scratch buffer
    // first, over the samples it covers only.
    size_t renderCount = std::max(count, static_cast<size_t>(std::ceil(end * SR)) + 1);
    std::vector<float> dry(renderCount, 0.0f);
    std::vector<float> scratch;
    for (size_t i = 0; i < layers.size(); ++i) {
        const Layer& L = layers[i];
        // An unfiltered layer is added straight to the mix. A filtered one needs its own buffer,
        // or the filter would also change the layers already there.
        if (L.lowpass <= 0 && L.highpass <= 0) {
            RenderLayer(L, dry.data(), renderCount, i, static_cast<uint32_t>(seed));
            continue;
        }
        if (scratch.empty()) scratch.assign(renderCount, 0.0f);
        size_t first = std::min(renderCount, static_cast<size_t>(std::llround(L.start * SR)));
        size_t last = RenderLayer(L, scratch.data(), renderCount, i, static_cast<uint32_t>(seed));
        // Each filter may move `last` on by its ringing, so the second filter and the copy below
        // take in that tail.
        if (L.lowpass > 0) last = OnePole(scratch.data(), first, last, renderCount, L.lowpass, false);
        if (L.highpass > 0) last = OnePole(scratch.data(), first, last, renderCount, L.highpass, true);
        for (size_t k = first; k < last; ++k) {
            dry[k] += scratch[k];
            // Cleared while copying, because RenderLayer adds to what is there and the next
            // filtered layer must find silence.
            scratch[k] = 0.0f;
        }
    }
    std::vector<float> mix(dry.begin(), dry.begin() + static_cast<std::ptrdiff_t>(count));
    // What lies past the end is added back at the start: with a count of 100, samples 130 and 230
    // both land on 30. Without a loop it is dropped.
    if (loop)
        for (size_t k = count; k < renderCount; ++k) mix[k % count] += dry[k];
    if (echoRepeats > 0) {
        std::vector<float>& wet = dry;  // the dry buffer is free again
        // The repeats read from mix and add into wet, so each is a copy of the plain sound, scaled
        // by a power of the feedback, and not an echo of earlier echoes.
        wet.assign(mix.begin(), mix.end());
        float g = 1.0f;
        for (int j = 1; j <= echoRepeats; ++j) {
            g *= static_cast<float>(echoFeedback);
            size_t shift = j * echoStep;
            size_t wrapped = std::min(shift, count);
            // The first `wrapped` samples have no source earlier in the clip, so a loop takes them
            // from its end. With count 100 and shift 30, sample 0 reads sample 70; a shift of 230
            // does the same.
            if (loop)
                for (size_t k = 0; k < wrapped; ++k) wet[k] += g * mix[(k + count - shift % count) % count];
            for (size_t k = wrapped; k < count; ++k) wet[k] += g * mix[k - shift];
        }
        mix.swap(wet);
    }
    // A loop is left alone because its end runs on into its start, and a fade would be heard as a
    // gap on every turn.
    if (!loop) {  // whatever a fixed duration cuts off, the clip still ends in silence
        size_t fade = std::min(count, static_cast<size_t>(MIN_FADE * SR));
        for (size_t k = 0; k < fade; ++k) mix[count - 1 - k] *= static_cast<float>(k) / fade;
    }

    float maxAbs = 0;
    for (float x : mix) maxAbs = std::max(maxAbs, std::abs(x));
    // The loudest sample ends up at peak * gain: a mix reaching 2.0 with peak 0.9 and gain 1 is
    // scaled by 0.45. Layer gains therefore matter only relative to each other. A silent mix gets
    // 0 instead of a division by zero.
    float scale = maxAbs > 1e-12f ? static_cast<float>(peak / maxAbs * gain) : 0.0f;
    for (float& y : mix) {
        y *= scale;
        // A gain above 1 can push samples past full scale, which are cut here. SoundCache::Load
        // refuses entries with samples outside -1 to 1, so this range must hold.
        y = std::isfinite(y) ? std::clamp(y, -1.0f, 1.0f) : 0.0f;
    }
    AudioClip clip;
    clip.name = std::move(name);
    clip.loopable = loop;
    clip.samples = std::move(mix);
    return clip;
}

}  // namespace platform
