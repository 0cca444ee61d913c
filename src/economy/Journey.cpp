/*
 * Keeps the star records of the chapters as one JSON object in the preferences. Reading goes from
 * the stored text through Stored and FromJson to ChapterRecord values, and writing changes one
 * chapter inside the same object. No copy is held between calls, so a Get after a Put parses the
 * text anew.
 */
#include "economy/Journey.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Prefs.h"

using platform::Prefs;

bool ChapterRecord::Paid(int coin) const {
    return std::find(paidCoins.begin(), paidCoins.end(), coin) != paidCoins.end();
}

namespace {

// The stored text as JSON; null when it cannot be read.
nlohmann::json Stored(bool* bad) {
    *bad = false;
    if (!Prefs::HasKey(Journey::kKey)) return nlohmann::json::object();
    const std::string text = Prefs::GetString(Journey::kKey, "");
    // With exceptions switched off, broken text gives a discarded value. That is not an object, so
    // it takes the same path as valid JSON of another kind, such as `[1]`.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        *bad = true;
        return nullptr;
    }
    return j;
}

ChapterRecord FromJson(const nlohmann::json& j) {
    ChapterRecord r;
    if (!j.is_object()) return r;
    auto flag = [&](const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_boolean() && it->get<bool>();
    };
    r.won = flag("won");
    r.allCoins = flag("allCoins");
    r.noHint = flag("noHint");
    // Entries are checked one by one: from [0, -1, 2.5, 100000] just 0 is kept.
    if (auto it = j.find("paidCoins"); it != j.end() && it->is_array())
        for (const auto& c : *it)
            if (c.is_number_integer() && c.get<int64_t>() >= 0 && c.get<int64_t>() < 100000)
                r.paidCoins.push_back(c.get<int>());
    return r;
}

}  // namespace

std::map<std::string, ChapterRecord> Journey::All() {
    bool bad = false;
    nlohmann::json j = Stored(&bad);
    std::map<std::string, ChapterRecord> out;
    if (bad) {
        static bool warned = false;
        if (!warned)
            platform::Log::Warning("The preference \"Journey\" cannot be read: the map starts without stars");
        warned = true;
        return out;
    }
    for (const auto& [name, value] : j.items()) out[name] = FromJson(value);
    return out;
}

ChapterRecord Journey::Get(const std::string& chapter) {
    auto all = All();
    auto it = all.find(chapter);
    return it == all.end() ? ChapterRecord{} : it->second;
}

void Journey::Put(const std::string& chapter, const ChapterRecord& record) {
    bool bad = false;
    nlohmann::json j = Stored(&bad);
    if (bad) {
        // The unreadable text is kept, not lost, before the entry starts anew.
        Prefs::SetString(kBadKey, Prefs::GetString(kKey, ""));
        j = nlohmann::json::object();
    }
    nlohmann::json r = {{"won", record.won}, {"allCoins", record.allCoins}, {"noHint", record.noHint}};
    r["paidCoins"] = record.paidCoins;
    // Only this chapter's value is replaced, so the other chapters go back as they were read.
    j[chapter] = r;
    Prefs::SetString(kKey, j.dump());
    Prefs::Save();
}
