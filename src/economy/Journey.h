// The player's stars on the map of the journey, kept in the preferences under
// one entry, "Journey" (a JSON text by chapter name), beside the save file:
// the save's classes stay as they are, so older files and the other
// readers of the save keep working.
//
//   {"chapter01": {"won": true, "allCoins": true, "noHint": false, "paidCoins": [0]}}
//
// A chapter earns up to three stars, each kept once earned: it was won; it
// was won with every coin of the chapter picked up; it was won without the
// "Show me" hint. `paidCoins` are the chapter's coins (by their order in the
// chapter) already paid out, so a chapter replayed from the map pays only
// coins it has not paid before.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ChapterRecord {
    bool won = false;
    bool allCoins = false;
    bool noHint = false;
    std::vector<int> paidCoins;

    int Stars() const { return (won ? 1 : 0) + (allCoins ? 1 : 0) + (noHint ? 1 : 0); }
    bool Paid(int coin) const;
};

class Journey {
  public:
    static constexpr const char* kKey = "Journey";
    // Kept aside when the entry cannot be read, before it is written anew.
    static constexpr const char* kBadKey = "Journey.bad";

    // Every chapter's record (an unreadable entry reads as empty, with a warning).
    static std::map<std::string, ChapterRecord> All();
    static ChapterRecord Get(const std::string& chapter);
    // Stores the record of `chapter` and saves the preferences.
    static void Put(const std::string& chapter, const ChapterRecord& record);
};
