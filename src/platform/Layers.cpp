/*
 * Keeps one table of 32 layer names that starts with a few built-in ones and is overlaid once from
 * layers.json. Lookups in either direction run that load first, so callers need no set-up call.
 * SetName writes to the table without loading, so a name set before the first lookup can be
 * replaced by the file's.
 */
#include "platform/Layers.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/JsonReader.h"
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
    // Set before the file is read, so a missing or bad file is not tried again on each lookup.
    g_loaded = true;
    const std::string path = Files::AssetPath("layers.json");
    if (!Files::Exists(path)) return;
    try {
        const nlohmann::json doc = JsonReader::ParseFile(path, "layers.json", FileLimit::kSmallData);
        for (const auto& [key, name] : JsonReader(doc, "layers.json").Members()) {
            int layer = -1;
            // Two digits at most keep stoi from overflowing: "8" gives 8, while "abc" or "123"
            // leaves -1 and is refused below with "42".
            if (!key.empty() && key.size() <= 2 && std::all_of(key.begin(), key.end(), ::isdigit))
                layer = std::stoi(key);
            // Fail throws, so entries already applied stay and the rest are not read.
            if (layer < 0 || layer > 31) name.Fail("a layer number must be 0..31");
            Names()[layer] = name.AsString();
        }
    } catch (const DataError& e) {
        Log::Error(std::string("layers: ") + e.what());
    }
}

int Layers::NameToLayer(const std::string& name) {
    LoadNames();
    // When two layers share a name, the lowest number wins.
    for (int i = 0; i < 32; ++i)
        if (Names()[i] == name) return i;
    return -1;
}

int Layers::Require(const std::string& name) {
    const int layer = NameToLayer(name);
    if (layer < 0) throw DataError("layers.json: no layer is named \"" + name + "\"");
    return layer;
}

std::string Layers::LayerToName(int layer) {
    LoadNames();
    return layer >= 0 && layer < 32 ? Names()[layer] : std::string();
}

void Layers::SetName(int layer, const std::string& name) {
    if (layer >= 0 && layer < 32) Names()[layer] = name;
}

}  // namespace platform
