// The key-value preferences store: int, float and string values by key,
// kept in prefs.json in the data directory and written atomically on Save().
#pragma once

#include <map>
#include <string>
#include <variant>

namespace platform {

class Prefs {
  public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the store to disk; false when the write failed (logged).
    static bool Save();
    // Reads prefs.json of the data directory, replacing what is in memory.
    // An unreadable file gives an empty store and a warning; the file is moved
    // aside as prefs.json.bad so nothing is overwritten.
    static void Load();
    // Forget everything in memory and the file location (tests).
    static void Reset();
    static std::string FilePath();
    static int SaveCount();

  private:
    using Value = std::variant<int, float, std::string>;
    static std::map<std::string, Value>& Store();
};

}  // namespace platform
