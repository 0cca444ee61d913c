// The game scene's chapter list as its file names in data/chapters, in play
// order, read from the shipped scene (data/scenes/SampleScene.json).
#pragma once

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace scenario {

inline std::vector<std::string> ShippedChapterNames() {
    const std::string file = std::string(LONGREACH_SOURCE_DATA_DIR) + "/scenes/SampleScene.json";
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file);
    const nlohmann::json scene = nlohmann::json::parse(in);
    std::vector<std::string> names;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object() && j.value("type", "") == "LevelController" && j.contains("chapters"))
            for (const auto& c : j["chapters"]) {
                const std::string ref = c.get<std::string>();  // "#chapters/shock1"
                names.push_back(ref.substr(ref.rfind('/') + 1));
            }
        if (j.is_structured())
            for (const auto& e : j) walk(e);
    };
    walk(scene);
    if (names.empty()) throw std::runtime_error(file + " lists no chapters");
    return names;
}

}  // namespace scenario
