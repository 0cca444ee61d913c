// Tells the player that a file of their progress could not be fully read and
// that a copy of it as it was is kept (player.quorlan.bad, prefs.json.bad).
// The loaders raise it when they keep such a copy; the game's interface shows
// it in the window (ui/ProgressNoticePanel) until the player closes it.
#pragma once

#include <string>
#include <vector>

namespace platform {

class ProgressNotice {
  public:
    // The text the player reads.
    static constexpr const char* kText = "Your saved progress could not be fully read. A copy was kept.";
    // `file` was not read as it was; a copy of it was kept as `copy`.
    static void Raise(const std::string& file, const std::string& copy);
    // True while a raised notice was not shown and closed.
    static bool Pending();
    // The copies kept since the last Clear, one line each ("file: copy").
    static const std::vector<std::string>& Copies();
    // The player closed the notice (tests: forget it).
    static void Clear();
};

}  // namespace platform
