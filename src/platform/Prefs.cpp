#include "platform/Prefs.h"

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"

namespace platform {
namespace {
bool g_loaded = false;
int g_saveCount = 0;
}  // namespace

std::map<std::string, Prefs::Value>& Prefs::Store() {
    static std::map<std::string, Value> store;
    if (!g_loaded) {
        g_loaded = true;
        Load();
    }
    return store;
}

std::string Prefs::FilePath() {
    return Files::DataDir() + "/prefs.json";
}

void Prefs::Load() {
    g_loaded = true;
    auto& store = Store();
    store.clear();
    const std::string path = FilePath();
    if (!Files::Exists(path)) return;
    auto text = Files::ReadAll(path);
    std::string problem;
    if (!text) {
        problem = "cannot be read";
    } else {
        try {
            auto j = nlohmann::json::parse(*text);
            if (!j.is_object()) throw std::runtime_error("not a JSON object");
            std::map<std::string, Value> loaded;
            for (auto& [section, values] : j.items()) {
                if (!values.is_object())
                    throw std::runtime_error("section \"" + section + "\" is not an object");
                for (auto& [key, v] : values.items()) {
                    if (section == "int" && v.is_number_integer())
                        loaded[key] = v.get<int>();
                    else if (section == "float" && v.is_number())
                        loaded[key] = v.get<float>();
                    else if (section == "string" && v.is_string())
                        loaded[key] = v.get<std::string>();
                    else
                        throw std::runtime_error("bad value for key \"" + key + "\" in \"" + section + "\"");
                }
            }
            store = std::move(loaded);
            return;
        } catch (const std::exception& e) {
            problem = e.what();
        }
    }
    Log::Warning("Preferences file " + path + " is unreadable (" + problem +
                 "); starting with empty preferences, the file is kept as prefs.json.bad");
    Files::MoveAside(path, path + ".bad");
}

void Prefs::Reset() {
    Store().clear();
    g_loaded = false;
    g_saveCount = 0;
}

int Prefs::SaveCount() {
    return g_saveCount;
}

int Prefs::GetInt(const std::string& key, int d) {
    auto& s = Store();
    auto it = s.find(key);
    if (it == s.end()) return d;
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
    Store().clear();
}

bool Prefs::Save() {
    nlohmann::json j = {{"int", nlohmann::json::object()},
                        {"float", nlohmann::json::object()},
                        {"string", nlohmann::json::object()}};
    for (auto& [key, v] : Store()) {
        if (auto* i = std::get_if<int>(&v))
            j["int"][key] = *i;
        else if (auto* f = std::get_if<float>(&v))
            j["float"][key] = *f;
        else
            j["string"][key] = std::get<std::string>(v);
    }
    std::string error;
    if (!Files::WriteAtomic(FilePath(), j.dump(2) + "\n", &error)) {
        Log::Error("Preferences could not be saved: " + error);
        return false;
    }
    ++g_saveCount;
    return true;
}

}  // namespace platform
