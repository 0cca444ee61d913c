// Builds clips from small JSON recipes (data/sounds/*.json).
//
// A recipe is a list of layers mixed together, then an optional echo, then
// normalised to `peak` and scaled by `gain`:
//
//   { "gain": 0.8, "peak": 0.9, "echo": {"delay": 0.12, "feedback": 0.3},
//     "layers": [
//       {"type": "tone", "wave": "square", "freq": 880, "freqEnd": 440, "duration": 0.1,
//        "vibrato": {"rate": 6, "depth": 0.3}, "envelope": {"type": "exp", "decay": 0.03}},
//       {"type": "noise", "color": "pink", "lowpass": 3000, "start": 0.02, "duration": 0.05},
//       {"type": "notes", "wave": "triangle", "bpm": 120, "notes": [["C5", 1], ["-", 0.5], ["E5", 0.5]]}
//     ] }
//
// Layer fields: start (s), duration (s; notes layers take theirs from the notes),
// gain, envelope, lowpass/highpass (Hz, one-pole). Tones sweep exponentially from
// freq to freqEnd; vibrato depth is in semitones. Envelopes are "adsr" (attack,
// decay, sustain level, release; the release ends at the layer's end) or "exp"
// (attack, then exponential decay with time constant `decay`); both end at zero.
// A recipe with "loop": true wraps everything past its length (note tails, echo)
// round to the start, so the clip loops without a click; its length is
// "duration" or the end of its last layer.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/JsonReader.h"
#include "platform/audio/AudioClip.h"

namespace platform {

// "file: field: problem", e.g. "tick.json: layers[0].freq: must be a number above 0".
using RecipeError = DataError;

class Synth {
  public:
    static constexpr double MAX_LENGTH = 60.0;  // seconds
    // Grows whenever the samples made from a recipe change; cached clips of
    // another version are made again.
    static constexpr uint32_t VERSION = 2;

    // `file` names the recipe in error messages. Throws RecipeError.
    static AudioClip FromText(std::string_view jsonText, std::string name, std::string_view file);
    static AudioClip FromJson(const nlohmann::json& recipe, std::string name, std::string_view file);
};

}  // namespace platform
