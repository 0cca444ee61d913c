// The key-value preferences store: int, float and string values by key,
// kept in prefs.json in the data directory and written atomically on Save().
#pragma once

#include <map>
#include <optional>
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
    // Writes the store to disk; false when the write failed. The reason goes
    // to `error` when given, else it is logged (once while it lasts).
    static bool Save(std::string* error = nullptr);
    // Reads prefs.json of the data directory, replacing what is in memory,
    // entry by entry: an entry of the wrong type or out of range is skipped
    // with a warning naming its key (the file as it was is kept as
    // prefs.json.bad). A file that is not a JSON object, or larger than
    // 1 MiB, gives an empty store and is moved aside as prefs.json.bad
    // (earlier ones become .bad.1 ... .bad.4). A file that cannot be read at
    // all (permissions, a device error) is left alone and not overwritten:
    // ReadError says why and Save fails.
    static void Load();
    static std::optional<std::string> ReadError();
    // Why prefs.json exists but cannot be read (checked before play); none
    // when it is missing, readable or merely damaged.
    static std::optional<std::string> FileReadError();
    // The reason of the last failed save, cleared by a successful one.
    static std::optional<std::string> LastSaveError();
    // Forget everything in memory and the file location (tests).
    static void Reset();
    static std::string FilePath();
    static int SaveCount();

    using Value = std::variant<int, float, std::string>;

  private:
    static std::map<std::string, Value>& Store();
};

}  // namespace platform
