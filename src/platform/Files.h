// Files of the game: the persistent data directory, the shipped data folder,
// reading a file with a size limit, and writing a file so that a crash never
// leaves it broken or short.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Largest file of each kind the game reads; anything bigger is refused before
// it is read.
namespace FileLimit {
inline constexpr size_t kPlayerFile = size_t{1} << 20;  // player.quorlan, settings.quorlan, prefs.json
inline constexpr size_t kTemplate = size_t{4} << 20;    // chapters, scenes, templates, prefabs
inline constexpr size_t kReplay = size_t{4} << 20;
inline constexpr size_t kSprite = size_t{4} << 20;
inline constexpr size_t kSkeleton = size_t{4} << 20;
inline constexpr size_t kSound = size_t{256} << 10;    // one sound recipe
inline constexpr size_t kSmallData = size_t{1} << 20;  // layers, settings, resources, the shop
inline constexpr size_t kFont = size_t{64} << 20;
}  // namespace FileLimit

// What reading a whole file gave. `error` is a sentence naming the path.
struct FileRead {
    enum class Status { Ok, Missing, IoError, TooLarge };
    Status status = Status::Missing;
    std::string bytes;
    std::string error;
    bool ok() const { return status == Status::Ok; }
};

class Files {
  public:
    // The per-application persistent data directory (created on first use).
    // Set by --data-dir or LONGREACH_DATA_DIR, else $XDG_DATA_HOME/longreach
    // (an empty or relative XDG_DATA_HOME counts as unset).
    static const std::string& DataDir();
    static void SetDataDir(std::string dir);
    // True when LONGREACH_DATA_DIR names a data directory.
    static bool DataDirFromEnvironment();
    // Makes a fresh, empty directory under the system's temporary folder.
    static std::optional<std::string> MakeTempDir(std::string_view tag, std::string* error = nullptr);

    // Takes the data directory for this process: one game per directory. A
    // lock left by a process that is gone never blocks (the kernel drops it).
    // False, with the reason, when another process holds it or the directory
    // cannot be used.
    static bool LockDataDir(std::string* error);
    static void UnlockDataDir();

    // The folder holding the shipped game data (chapters, sprites, sounds...).
    // LONGREACH_ASSET_DIR overrides the built-in location.
    static const std::string& AssetDir();
    static void SetAssetDir(std::string dir);
    static std::string AssetPath(std::string_view relative);

    // Reads a regular file of at most `limit` bytes. A directory in its place,
    // a permission or device error is an IoError; a bigger file is TooLarge.
    static FileRead Read(const std::string& path, size_t limit);
    // The file's bytes, or none when Read would not give them.
    static std::optional<std::string> ReadAll(const std::string& path, size_t limit = FileLimit::kTemplate);
    // Temp file in the same folder, write, fsync, rename over the target, fsync the folder.
    // Returns false (and leaves the old file untouched) when any step fails; `error`
    // names `path` (never the temp file) and says why.
    static bool WriteAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
    // Removes the temp files that WriteAtomic calls for `path` left when the
    // process was killed in the middle. Only safe while holding the data directory.
    static void RemoveStaleTemps(const std::string& path);
    // Removes every WriteAtomic leftover in `folder`, whatever file it was
    // for (the game sweeps its data directory at start, holding it).
    static void SweepStaleTemps(const std::string& folder);
    static bool IsStaleTempName(std::string_view name);
    // True for a regular file (not a FIFO, a device, a socket or a directory).
    static bool IsRegularFile(const std::string& path);
    // Appends `line` and a newline to a regular file (created when missing);
    // anything else in its place is refused without blocking.
    static bool AppendLine(const std::string& path, std::string_view line, std::string* error = nullptr);
    static bool Exists(const std::string& path);
    // Moves `path` to `target`, replacing an older target. False when it fails.
    static bool MoveAside(const std::string& path, const std::string& target);
    // Moves `path` aside as `path + suffix`, keeping the earlier ones as
    // `suffix.1` ... `suffix.(keep-1)` (the oldest beyond that is dropped).
    // Returns the new name, or none (with the reason) when the move failed;
    // then `path` is where it was and no earlier copy was touched.
    static std::optional<std::string> MoveAsideNumbered(const std::string& path, std::string_view suffix,
                                                        int keep = 5, std::string* error = nullptr);
    // Writes `bytes` as a numbered aside copy of `path` (as MoveAsideNumbered names them).
    static std::optional<std::string> CopyAsideNumbered(const std::string& path, std::string_view bytes,
                                                        std::string_view suffix, int keep = 5,
                                                        std::string* error = nullptr);
};

}  // namespace platform
