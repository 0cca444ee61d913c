#include "platform/Layers.h"

#include <array>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"

namespace platform {
namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
bool g_loaded = false;
}  // namespace

void Layers::LoadNames() {
    if (g_loaded) return;
    g_loaded = true;
    auto text = Files::ReadAll(Files::AssetPath("layers.json"));
    if (!text) return;
    try {
        auto j = nlohmann::json::parse(*text);
        for (auto& [k, v] : j.items()) {
            int layer = std::stoi(k);
            if (layer >= 0 && layer < 32 && v.is_string()) Names()[layer] = v.get<std::string>();
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("layers.json is unreadable: ") + e.what());
    }
}

int Layers::NameToLayer(const std::string& name) {
    LoadNames();
    for (int i = 0; i < 32; ++i)
        if (Names()[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    LoadNames();
    return layer >= 0 && layer < 32 ? Names()[layer] : std::string();
}

void Layers::SetName(int layer, const std::string& name) {
    if (layer >= 0 && layer < 32) Names()[layer] = name;
}

}  // namespace platform
