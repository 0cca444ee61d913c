// Which chapter a run plays: named by its file, or by its place in the list.
#pragma once

#include <string>
#include <utility>

namespace platform {

// A chapter to play: by its file name in data/chapters ("shock1"), or by its
// index in the game scene's list when `name` is empty.
struct ChapterPick {
    std::string name;
    int index = 0;
    ChapterPick() = default;
    ChapterPick(int i) : index(i) {}  // NOLINT: an index reads as a pick
    explicit ChapterPick(std::string n) : name(std::move(n)) {}
    // "shock1" or "index 28", for messages.
    std::string Describe() const {
        return name.empty() ? "index " + std::to_string(index) : "\"" + name + "\"";
    }
    friend bool operator==(const ChapterPick&, const ChapterPick&) = default;
    // A chapter file name: a letter, then letters, digits, '_' and '-', at most 64 in all.
    static bool IsName(const std::string& s);
};

}  // namespace platform
