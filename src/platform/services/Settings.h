// The game's settings: endpoints, ad unit identifiers, the SDK key and the
// behaviour of the local service drivers.
//
// The shipped file data/settings.json gives the defaults; a settings.json in
// the data directory is merged over it (JSON merge patch), so a player or a
// test changes one value without copying the rest. A file that cannot be read,
// is larger than 1 MiB, nests too deep or is not a JSON object is named in a
// warning and ignored; so is a value of the wrong kind (a text where a number
// belongs, a whole number past 32 bits), whose default is used.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace platform {

class Settings {
  public:
    // Values by dotted path ("ads.interstitial.fillRate"); the default when the
    // path is missing or holds a value of another kind (warned once:
    // "settings.json: ads.seed: must be a whole number").
    static std::string GetString(const std::string& path, const std::string& defaultValue = "");
    static double GetDouble(const std::string& path, double defaultValue = 0.0);
    static int GetInt(const std::string& path, int defaultValue = 0);
    static bool GetBool(const std::string& path, bool defaultValue = false);

    // Reads the files again (the data directory may have changed).
    static void Reload();
    // Every numeric setting the game reads, checked against its range (caps
    // and timeouts must be above 0): the first one out of range, or of the
    // wrong kind, as "settings.json: quorlan.maxAnswerBytes: must be ...".
    // The game stops at its start with this (exit 2) rather than play with
    // no cap or no time limit.
    static std::optional<std::string> Validate();
    // Merges `patch` over what is loaded (tests); Reload or Reset drops it.
    static void Override(const nlohmann::json& patch);
    // Forgets everything; the next read loads the files again.
    static void Reset();
};

}  // namespace platform
