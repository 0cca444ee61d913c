/*
 * Keeps typed preferences in one in-memory map and carries them between that map and a JSON file.
 * The accessors go through Store, whose first use runs Load, so callers need not load first. Load
 * sorts out a missing, unreadable, damaged or partly usable file, with ReadEntry checking single
 * values by the section they stand in. Changes stay in memory until Save writes the whole map
 * back. A file that can be neither read nor moved aside sets g_readError, and Save then refuses
 * until a later Load or Reset clears it.
 */
#include "platform/Prefs.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/ProgressNotice.h"

namespace platform {
namespace {
bool g_loaded = false;
// Successful saves since the start or the last Reset; Load leaves it alone.
int g_saveCount = 0;
}  // namespace

std::map<std::string, Prefs::Value>& Prefs::Store() {
    static std::map<std::string, Value> store;
    if (!g_loaded) {
        // Set before Load runs, because Load calls Store itself and would otherwise recurse
        // without end.
        g_loaded = true;
        Load();
    }
    return store;
}

std::string Prefs::FilePath() {
    return Files::DataDir() + "/prefs.json";
}

namespace {
// Why the file could not be read (permissions, a device error, a directory in
// its place); while set, Save leaves the file alone.
std::optional<std::string> g_readError;
// Also compared by Save against a new failure, so that a lasting problem is logged once.
std::optional<std::string> g_lastSaveError;

std::string Quoted(const std::string& key) {
    return "\"" + key + "\"";
}

// One entry of a section; none (and `why`) when it cannot be used.
std::optional<Prefs::Value> ReadEntry(const std::string& section, const nlohmann::json& v, std::string& why) {
    if (section == "int") {
        // Unsigned is tested first: a value above the int64_t maximum would wrap if read as
        // signed. 4000000000 fails the check inside and falls through to the range message below.
        if (v.is_number_unsigned()) {
            if (v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)) return Prefs::Value(v.get<int>());
        } else if (v.is_number_integer()) {
            int64_t i = v.get<int64_t>();
            if (i >= INT32_MIN && i <= INT32_MAX) return Prefs::Value(static_cast<int>(i));
        } else if (v.is_number_float()) {
            // 3.0 is the whole number 3 written by another tool.
            double d = v.get<double>();
            // Both bounds are exact in a double, so the cast cannot overflow. 3.0 gives 3, 1e10 is
            // whole but out of range, and 3.5 is refused as not whole.
            if (std::isfinite(d) && d == std::floor(d) && d >= INT32_MIN && d <= INT32_MAX)
                return Prefs::Value(static_cast<int>(d));
            if (std::isfinite(d) && d == std::floor(d)) {
                why = "is out of the 32-bit range";
                return std::nullopt;
            }
            why = "is not a whole number";
            return std::nullopt;
        } else {
            why = "is not a whole number";
            return std::nullopt;
        }
        why = "is out of the 32-bit range";
        return std::nullopt;
    }
    if (section == "float") {
        if (!v.is_number()) {
            why = "is not a number";
            return std::nullopt;
        }
        // Integers are accepted here too, so 2 becomes 2.0f. The range check comes before the
        // narrowing because converting something like 1e39 to float is undefined.
        double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            why = "is out of the range of a float";
            return std::nullopt;
        }
        return Prefs::Value(static_cast<float>(d));
    }
    if (!v.is_string()) {
        why = "is not a string";
        return std::nullopt;
    }
    return Prefs::Value(v.get<std::string>());
}
}  // namespace

void Prefs::Load() {
    // Needed when Load is called directly: the Store call below would otherwise start a second
    // load.
    g_loaded = true;
    auto& store = Store();
    store.clear();
    g_readError.reset();
    g_lastSaveError.reset();
    const std::string path = FilePath();
    Files::RemoveStaleTemps(path);
    FileRead file = Files::Read(path, FileLimit::kPlayerFile);
    // A missing file is no error: the store stays empty and g_readError unset, so the next Save
    // can create the file.
    if (file.status == FileRead::Status::Missing) return;
    if (file.status == FileRead::Status::IoError) {
        g_readError = file.error;
        Log::Error("Preferences file " + file.error +
                   "; the preferences are not saved, so the file stays as it is");
        return;
    }
    std::string problem;
    nlohmann::json j;
    if (file.status == FileRead::Status::TooLarge) {
        problem = "it is too large";
    } else {
        // With exceptions turned off, a syntax error comes back as a discarded value instead of
        // being thrown.
        j = nlohmann::json::parse(file.bytes, nullptr, false);
        if (j.is_discarded())
            problem = "it is not JSON";
        else if (!j.is_object())
            problem = "it is not a JSON object";
    }
    if (!problem.empty()) {
        std::string why;
        auto aside = Files::MoveAsideNumbered(path, ".bad", 5, &why);
        if (!aside) {
            // Not moved: keep it from being overwritten.
            g_readError = "prefs.json is unreadable (" + problem + ") and could not be moved aside: " + why;
            Log::Error("Preferences file " + path + " is unreadable (" + problem +
                       ") and could not be moved aside (" + why + "); the preferences are not saved");
            return;
        }
        Log::Warning("Preferences file " + path + " is unreadable (" + problem +
                     "); starting with empty preferences, the file is kept as " + *aside);
        // g_readError stays unset on this path: the damaged file is out of the way, so Save may
        // write a new one.
        ProgressNotice::Raise(path, *aside);
        return;
    }
    int skipped = 0;
    for (auto& [section, values] : j.items()) {
        if (section != "int" && section != "float" && section != "string") {
            Log::Warning("Preferences: unknown section " + Quoted(section) + " skipped");
            // Counted as a loss because Save writes just the three known sections, so the next
            // save would drop this one.
            ++skipped;
            continue;
        }
        if (!values.is_object()) {
            Log::Warning("Preferences: section " + Quoted(section) + " is not an object; skipped");
            ++skipped;
            continue;
        }
        for (auto& [key, v] : values.items()) {
            std::string why;
            if (auto value = ReadEntry(section, v, why)) {
                if (section == "int" && v.is_number_float())
                    Log::Warning("Preferences: " + Quoted(key) + " holds " + v.dump() +
                                 " where a whole number belongs; read as " +
                                 std::to_string(std::get<int>(*value)));
                // The map holds one value per key across the sections. The JSON object iterates in
                // key order (float, int, string), so a key present in both "float" and "int" ends
                // up with the int.
                store[key] = std::move(*value);
            } else {
                Log::Warning("Preferences: " + Quoted(key) + " in " + Quoted(section) + " " + why +
                             "; skipped");
                ++skipped;
            }
        }
    }
    if (skipped > 0) {
        std::string why;
        // Copied rather than moved, since the rest of the file was usable. The next Save replaces
        // the original without the skipped entries, which then remain only in this copy.
        if (auto copy = Files::CopyAsideNumbered(path, file.bytes, ".bad", 5, &why)) {
            Log::Warning("Preferences: the file as it was is kept as " + *copy);
            ProgressNotice::Raise(path, *copy);
        } else {
            Log::Warning("Preferences: no copy of the file as it was could be kept: " + why);
        }
    }
}

std::optional<std::string> Prefs::ReadError() {
    return g_readError;
}

std::optional<std::string> Prefs::FileReadError() {
    // Reads the disk afresh and touches neither the store nor g_readError, so it can be asked
    // before anything is loaded.
    FileRead f = Files::Read(FilePath(), FileLimit::kPlayerFile);
    if (f.status == FileRead::Status::IoError) return f.error;
    return std::nullopt;
}

std::optional<std::string> Prefs::LastSaveError() {
    return g_lastSaveError;
}

void Prefs::Reset() {
    // Comes first because Store may itself trigger a load, which sets g_loaded and possibly
    // g_readError; the lines below then undo both.
    Store().clear();
    g_loaded = false;
    g_readError.reset();
    g_lastSaveError.reset();
    g_saveCount = 0;
}

int Prefs::SaveCount() {
    return g_saveCount;
}

int Prefs::GetInt(const std::string& key, int d) {
    auto& s = Store();
    auto it = s.find(key);
    if (it == s.end()) return d;
    // No conversion between types: a key stored as float 2.0 yields the default here, although
    // HasKey reports it as present.
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return d;
}

float Prefs::GetFloat(const std::string& key, float d) {
    auto& s = Store();
    auto it = s.find(key);
    if (it == s.end()) return d;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return d;
}

std::string Prefs::GetString(const std::string& key, const std::string& d) {
    auto& s = Store();
    auto it = s.find(key);
    if (it == s.end()) return d;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return d;
}

void Prefs::SetInt(const std::string& key, int value) {
    // Replaces whatever the key held, including a value of another type.
    Store()[key] = value;
}
void Prefs::SetFloat(const std::string& key, float value) {
    Store()[key] = value;
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    Store()[key] = value;
}
bool Prefs::HasKey(const std::string& key) {
    return Store().count(key) > 0;
}
void Prefs::DeleteKey(const std::string& key) {
    Store().erase(key);
}
void Prefs::DeleteAll() {
    // On first use the file is loaded and then cleared, so later reads do not bring the old values
    // back. The file itself keeps them until Save.
    Store().clear();
}

bool Prefs::Save(std::string* error) {
    auto failed = [&](std::string why) {
        // One line per new problem: a run saving every level does not repeat it.
        if (!error && g_lastSaveError != why) Log::Error("Preferences could not be saved: " + why);
        if (error) *error = why;
        g_lastSaveError = std::move(why);
        return false;
    };
    // Fetched before g_readError is tested, because this call may run the first Load, which is
    // what sets it.
    auto& store = Store();
    if (g_readError)
        return failed("the preferences file could not be read, so it is not overwritten (" + *g_readError +
                      ")");
    nlohmann::json j = {{"int", nlohmann::json::object()},
                        {"float", nlohmann::json::object()},
                        {"string", nlohmann::json::object()}};
    // The section records the type, so a float 2.0 is read back as a float and not as an int.
    for (auto& [key, v] : store) {
        if (auto* i = std::get_if<int>(&v))
            j["int"][key] = *i;
        else if (auto* f = std::get_if<float>(&v))
            j["float"][key] = *f;
        else
            j["string"][key] = std::get<std::string>(v);
    }
    std::string why;
    // The replace handler substitutes invalid UTF-8 in a key or string; the default handler would
    // throw and abandon the save.
    if (!Files::WriteAtomic(FilePath(),
                            j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", &why))
        return failed(why);
    g_lastSaveError.reset();
    ++g_saveCount;
    return true;
}

}  // namespace platform
