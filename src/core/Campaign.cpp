/*
 * Turns the campaign's JSON into worlds with ordered chapter names and answers lookups on them.
 * Shipped calls Load, which hands the parsed file to Parse; Parse checks every entry before
 * storing it, so a bad one ends the read instead of leaving a partial campaign. Lookups scan the
 * worlds in file order.
 */
#include "core/Campaign.h"

#include <set>

#include "platform/Files.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"

namespace core {

std::vector<std::string> Campaign::Chapters() const {
    std::vector<std::string> out;
    for (const auto& w : worlds) out.insert(out.end(), w.chapters.begin(), w.chapters.end());
    return out;
}

int Campaign::WorldOf(const std::string& chapter) const {
    for (size_t i = 0; i < worlds.size(); ++i)
        for (const auto& c : worlds[i].chapters)
            if (c == chapter) return static_cast<int>(i);
    return -1;
}

Campaign Campaign::Load(const std::string& path) {
    return Parse(platform::JsonReader::ParseFile(platform::Files::AssetPath(path), path,
                                                 platform::FileLimit::kSmallData),
                 path);
}

Campaign Campaign::Parse(const nlohmann::json& json, const std::string& path) {
    platform::JsonReader root(json, path);
    root.RequireObject();
    Campaign c;
    std::set<std::string> seen;
    for (const platform::JsonReader& w : root.List("worlds", 1)) {
        w.RequireObject();
        CampaignWorld world;
        world.name = w.String("name");
        if (world.name.empty()) w.FailField("name", "must name the world");
        world.look = w.String("look");
        if (world.look.empty()) w.FailField("look", "must name the world's room look");
        for (const platform::JsonReader& ch : w.List("chapters", 1)) {
            std::string name = ch.AsString();
            // Keeps bare names only: "chapter01" passes, while "chapters/chapter01" and
            // "chapter01.json" are refused.
            if (name.empty() || name.find('/') != std::string::npos || name.find('.') != std::string::npos)
                ch.Fail("must be a chapter's template name (\"chapter01\")");
            // The set spans all worlds, so a chapter repeated in a later world fails too;
            // WorldOf's first match is then the only one.
            if (!seen.insert(name).second) ch.Fail("the chapter \"" + name + "\" is already in the campaign");
            world.chapters.push_back(std::move(name));
        }
        c.worlds.push_back(std::move(world));
    }
    return c;
}

const Campaign& Campaign::Shipped() {
    // The catch sits inside the initializer: an exception escaping it would leave the static
    // uninitialized, and the next call would read the file again.
    static const Campaign shipped = [] {
        try {
            return Load();
        } catch (const std::exception& e) {
            platform::Log::Error(std::string("The campaign cannot be read: ") + e.what());
            return Campaign{};
        }
    }();
    return shipped;
}

}  // namespace core
