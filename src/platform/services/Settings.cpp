/*
 * Loads two JSON files into one merged tree and answers typed lookups by dotted path. The tree is
 * built at the first need and kept until Reload, Override or Reset changes it. The public calls
 * take the mutex, while the helpers Loaded and Find expect it to be held already. A refused value
 * makes a getter fall back to its default, whereas Validate reports it to the caller.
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
// Empty means not loaded yet; Loaded fills it.
std::optional<nlohmann::json> g_root;
// Paths whose value was refused and already named in a warning (values are
// read again and again; one warning each is enough).
std::set<std::string> g_refused;

void MergeFile(nlohmann::json& root, const std::string& path) {
    try {
        auto patch = JsonReader::ParseFileIfPresent(path, path, FileLimit::kSmallData);
        // A missing file is normal and gives no warning.
        if (!patch) return;
        // This must come before the merge: a patch that is not an object, such as a list, would
        // replace the whole tree instead of changing keys in it.
        JsonReader(*patch, path).RequireObject();
        root.merge_patch(*patch);
    } catch (const DataError& e) {
        Log::Warning(std::string("Settings file ignored: ") + e.what());
    }
}

const nlohmann::json& Loaded() {
    if (!g_root) {
        nlohmann::json root = nlohmann::json::object();
        MergeFile(root, Files::AssetPath("settings.json"));
        // Merged second so that its values win. By the merge patch rules a null here removes the
        // key, and the getter's own default then applies.
        MergeFile(root, Files::DataDir() + "/settings.json");
        g_root = std::move(root);
        g_refused.clear();
    }
    return *g_root;
}

// Walks one key per step: "ads.seed" looks up "ads" from position 0, then "seed" from position 4.
// The result points into g_root, so it may be used only while the lock is held and the tree is
// unchanged. Null means a key is missing or a step met something other than an object.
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
        // insert reports true only for a path not yet in the set, which limits the warning to the
        // first refusal.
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

namespace {

// The bounds are doubles for both kinds of setting. The whole ones in the table, up to 2147483647,
// are exact in a double, so Validate can cast them back without loss.
struct Range {
    const char* path;
    double lo, hi;
    bool whole;
};

// Every numeric setting, with the values that make sense for it.
constexpr Range kRanges[] = {
    {"app.versionCode", 0, 2147483647, true},
    {"ads.seed", 0, 2147483647, true},
    {"ads.interAdsInterval", 0, 86400, false},
    {"ads.initDelaySeconds", 0, 600, false},
    {"ads.autoCloseSeconds", 0, 3600, false},
    {"ads.interstitial.loadLatencySeconds", 0, 3600, false},
    {"ads.interstitial.fillRate", 0, 1, false},
    {"ads.interstitial.displayFailureRate", 0, 1, false},
    {"ads.interstitial.durationSeconds", 0, 3600, false},
    {"ads.interstitial.revenue", 0, 1000, false},
    {"ads.rewarded.loadLatencySeconds", 0, 3600, false},
    {"ads.rewarded.fillRate", 0, 1, false},
    {"ads.rewarded.displayFailureRate", 0, 1, false},
    {"ads.rewarded.durationSeconds", 0, 3600, false},
    {"ads.rewarded.revenue", 0, 1000, false},
    {"ads.banner.loadLatencySeconds", 0, 3600, false},
    {"ads.banner.fillRate", 0, 1, false},
    {"ads.banner.revenue", 0, 1000, false},
    {"analytics.dependencyStatus", -1000000, 1000000, true},
    {"analytics.dependencyCheckSeconds", 0, 60, false},
    {"quorlan.requestTimeoutMs", 1, 600000, true},
    {"quorlan.maxAnswerBytes", 1, 16 << 20, true},
};

}  // namespace

std::optional<std::string> Settings::Validate() {
    std::lock_guard lock(g_mutex);
    for (const Range& r : kRanges) {
        const nlohmann::json* v = Find(r.path);
        // A missing setting is no error, since its reader supplies a default.
        if (!v) continue;
        try {
            const JsonReader value(*v, "settings.json", r.path);
            if (r.whole)
                value.AsInt64(static_cast<int64_t>(r.lo), static_cast<int64_t>(r.hi));
            else
                value.AsNumber(r.lo, r.hi);
        } catch (const DataError& e) {
            return e.what();
        }
    }
    return std::nullopt;
}

void Settings::Reload() {
    std::lock_guard lock(g_mutex);
    g_root.reset();
    // Loading at once makes warnings about the files appear now rather than at some later read.
    Loaded();
}

void Settings::Override(const nlohmann::json& patch) {
    std::lock_guard lock(g_mutex);
    // Going through Loaded puts the patch on top of the files even when nothing has been read
    // before.
    nlohmann::json root = Loaded();
    root.merge_patch(patch);
    g_root = std::move(root);
    // A path may hold a different bad value now, so it may be warned about again.
    g_refused.clear();
}

void Settings::Reset() {
    std::lock_guard lock(g_mutex);
    g_root.reset();
}

}  // namespace platform
