// The game's settings: endpoints, ad unit identifiers, the SDK key and the
// behaviour of the local service drivers.
//
// The shipped file data/settings.json gives the defaults; a settings.json in
// the data directory is merged over it (JSON merge patch), so a player or a
// test changes one value without copying the rest. A file that cannot be read
// is named in a warning and ignored.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace platform {

class Settings {
  public:
    // Values by dotted path ("ads.interstitial.fillRate"); the default when the
    // path is missing or holds another type.
    static std::string GetString(const std::string& path, const std::string& defaultValue = "");
    static double GetDouble(const std::string& path, double defaultValue = 0.0);
    static int GetInt(const std::string& path, int defaultValue = 0);
    static bool GetBool(const std::string& path, bool defaultValue = false);
    static const nlohmann::json& Root();

    // Reads the files again (the data directory may have changed).
    static void Reload();
    // Merges `patch` over what is loaded (tests); Reload or Reset drops it.
    static void Override(const nlohmann::json& patch);
    // Forgets everything; the next read loads the files again.
    static void Reset();
};

}  // namespace platform
