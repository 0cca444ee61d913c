// The worlds of the journey (data/campaign.json): each world has a name, a
// room look and its chapters, named by their template names in data/chapters,
// in the order the game scene plays them:
//
//   {"worlds": [{"name": "Playroom", "look": "playroom", "chapters": ["chapter01", ...]}]}
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace core {

struct CampaignWorld {
    std::string name;
    std::string look;
    std::vector<std::string> chapters;
};

struct Campaign {
    std::vector<CampaignWorld> worlds;

    // Every chapter of every world, in order.
    std::vector<std::string> Chapters() const;
    // The world holding `chapter`, or -1.
    int WorldOf(const std::string& chapter) const;

    // Reads data/campaign.json (or `path` under data/); throws platform::DataError
    // naming the file and the field.
    static Campaign Load(const std::string& path = "campaign.json");
    // The same for JSON already read; `file` names it in errors.
    static Campaign Parse(const nlohmann::json& json, const std::string& file);
    // The shipped file, read once (an empty campaign when it cannot be read:
    // the error is logged once).
    static const Campaign& Shipped();
};

}  // namespace core
