/*
 * Holds the merged settings as one JSON tree, loaded on first use and guarded by a mutex. Each
 * typed getter passes its path and a reader to Get, which locks, walks the tree with Find and
 * converts the value. Reset only drops the tree, so the next read rebuilds it from the files.
 */
#include "platform/services/Settings.h"

#include <mutex>
#include <optional>
#include <set>

#include "platform/Files.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"

namespace platform {
namespace {

std::mutex g_mutex;
std::optional<nlohmann::json> g_root;
// Paths whose value was refused and already named in a warning (values are
// read again and again; one warning each is enough).
std::set<std::string> g_refused;

void MergeFile(nlohmann::json& root, const std::string& path) {
    try {
        auto patch = JsonReader::ParseFileIfPresent(path, path, FileLimit::kSmallData);
        if (!patch) return;
        // Must come before the merge: a patch that is not an object would replace the whole root
        // instead of adding to it.
        JsonReader(*patch, path).RequireObject();
        root.merge_patch(*patch);
    } catch (const DataError& e) {
        Log::Warning(std::string("Settings file ignored: ") + e.what());
    }
}

// The caller must hold g_mutex, which is not recursive, so this function doesn't lock it.
const nlohmann::json& Loaded() {
    if (!g_root) {
        nlohmann::json root = nlohmann::json::object();
        MergeFile(root, Files::AssetPath("settings.json"));
        // Merged second so that its values win; a null here removes the shipped key.
        MergeFile(root, Files::DataDir() + "/settings.json");
        g_root = std::move(root);
        // Fresh files may hold different values, so each refused path may warn again.
        g_refused.clear();
    }
    return *g_root;
}

// Walks one key per dot: "ads.seed" looks up "ads", moves start to 4, then looks up "seed" and
// stops. Returns null when a key is missing or a parent is not an object. The pointer leads into
// g_root, so it is valid only while the lock is held.
const nlohmann::json* Find(const std::string& path) {
    const nlohmann::json* node = &Loaded();
    size_t start = 0;
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!node->is_object()) return nullptr;
        auto it = node->find(key);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return node;
}

// The value at `path` read by `read`; the default when it is missing, or
// when it is refused (named in a warning once).
template <class T, class Read>
T Get(const std::string& path, const T& defaultValue, Read read) {
    std::lock_guard lock(g_mutex);
    const nlohmann::json* v = Find(path);
    if (!v) return defaultValue;
    try {
        return read(JsonReader(*v, "settings.json", path));
    } catch (const DataError& e) {
        // The insertion succeeds only the first time a path is refused, which limits the warning
        // to one.
        if (g_refused.insert(path).second) Log::Warning(std::string(e.what()) + "; the default is used");
        return defaultValue;
    }
}

}  // namespace

std::string Settings::GetString(const std::string& path, const std::string& defaultValue) {
    return Get(path, defaultValue, [](const JsonReader& r) { return r.AsString(); });
}

double Settings::GetDouble(const std::string& path, double defaultValue) {
    return Get(path, defaultValue, [](const JsonReader& r) { return r.AsNumber(); });
}

int Settings::GetInt(const std::string& path, int defaultValue) {
    return Get(path, defaultValue, [](const JsonReader& r) { return r.AsInt(); });
}

bool Settings::GetBool(const std::string& path, bool defaultValue) {
    return Get(path, defaultValue, [](const JsonReader& r) { return r.AsBool(); });
}

void Settings::Reload() {
    std::lock_guard lock(g_mutex);
    g_root.reset();
    // Loading under the same lock keeps other threads from seeing the tree missing.
    Loaded();
}

void Settings::Override(const nlohmann::json& patch) {
    std::lock_guard lock(g_mutex);
    // Loads the files first if needed, then patches a copy that replaces the tree once the merge
    // is done.
    nlohmann::json root = Loaded();
    root.merge_patch(patch);
    g_root = std::move(root);
    g_refused.clear();
}

void Settings::Reset() {
    std::lock_guard lock(g_mutex);
    g_root.reset();
}

}  // namespace platform
