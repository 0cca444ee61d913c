// Files of the game: the persistent data directory, the shipped data folder,
// and writing a file so that a crash never leaves it broken or short.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Files {
  public:
    // The per-application persistent data directory (created on first use).
    // Set by --data-dir or LONGREACH_DATA_DIR, else SDL's pref path.
    static const std::string& DataDir();
    static void SetDataDir(std::string dir);

    // The folder holding the shipped game data (chapters, sprites, sounds...).
    // LONGREACH_ASSET_DIR overrides the built-in location.
    static const std::string& AssetDir();
    static void SetAssetDir(std::string dir);
    static std::string AssetPath(std::string_view relative);

    static std::optional<std::string> ReadAll(const std::string& path);
    // Temp file in the same folder, write, fsync, rename over the target, fsync the folder.
    // Returns false (and leaves the old file untouched) when any step fails; `error` says why.
    static bool WriteAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
    static bool Exists(const std::string& path);
    // Moves `path` to `target`, replacing an older target. False when it fails.
    static bool MoveAside(const std::string& path, const std::string& target);
};

}  // namespace platform
