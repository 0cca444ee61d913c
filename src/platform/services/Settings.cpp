#include "platform/services/Settings.h"

#include <mutex>
#include <optional>

#include "platform/Files.h"
#include "platform/Log.h"

namespace platform {
namespace {

std::mutex g_mutex;
std::optional<nlohmann::json> g_root;

void MergeFile(nlohmann::json& root, const std::string& path) {
    auto text = Files::ReadAll(path);
    if (!text) return;
    try {
        nlohmann::json patch = nlohmann::json::parse(*text);
        if (!patch.is_object()) throw std::runtime_error("the file does not hold a JSON object");
        root.merge_patch(patch);
    } catch (const std::exception& e) {
        Log::Warning("The settings file " + path + " is ignored: " + e.what());
    }
}

const nlohmann::json& Loaded() {
    if (!g_root) {
        nlohmann::json root = nlohmann::json::object();
        MergeFile(root, Files::AssetPath("settings.json"));
        MergeFile(root, Files::DataDir() + "/settings.json");
        g_root = std::move(root);
    }
    return *g_root;
}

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

}  // namespace

std::string Settings::GetString(const std::string& path, const std::string& defaultValue) {
    std::lock_guard lock(g_mutex);
    const nlohmann::json* v = Find(path);
    return v && v->is_string() ? v->get<std::string>() : defaultValue;
}

double Settings::GetDouble(const std::string& path, double defaultValue) {
    std::lock_guard lock(g_mutex);
    const nlohmann::json* v = Find(path);
    return v && v->is_number() ? v->get<double>() : defaultValue;
}

int Settings::GetInt(const std::string& path, int defaultValue) {
    std::lock_guard lock(g_mutex);
    const nlohmann::json* v = Find(path);
    return v && v->is_number_integer() ? v->get<int>() : defaultValue;
}

bool Settings::GetBool(const std::string& path, bool defaultValue) {
    std::lock_guard lock(g_mutex);
    const nlohmann::json* v = Find(path);
    return v && v->is_boolean() ? v->get<bool>() : defaultValue;
}

const nlohmann::json& Settings::Root() {
    std::lock_guard lock(g_mutex);
    return Loaded();
}

void Settings::Reload() {
    std::lock_guard lock(g_mutex);
    g_root.reset();
    Loaded();
}

void Settings::Override(const nlohmann::json& patch) {
    std::lock_guard lock(g_mutex);
    nlohmann::json root = Loaded();
    root.merge_patch(patch);
    g_root = std::move(root);
}

void Settings::Reset() {
    std::lock_guard lock(g_mutex);
    g_root.reset();
}

}  // namespace platform
