/*
 * Gives the game its file access on top of POSIX calls and std::filesystem: where data and assets
 * live, size-limited reads, crash-safe replacement of files, and numbered copies kept beside an
 * original. The shared state is two cached folder names and one lock descriptor, plain globals
 * without a mutex, so threads must not change them at the same time. Whole-file writes go through
 * a temporary file whose name carries the process id. The functions that clear leftovers recognise
 * those names, and must run under LockDataDir's lock because they would also delete another
 * process's write in progress.
 */
#include "platform/Files.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/WebStorage.h"

namespace platform {
namespace {
// Empty means not chosen yet: DataDir fills it on first use, and SetDataDir with an empty string
// brings that state back.
std::string g_dataDir;
std::string g_assetDir;

// Reads errno at the moment of the call, so it has to run before another system call, such as
// close, can overwrite the value.
std::string ErrnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// One write may accept fewer bytes than asked, so each round goes on where the last one stopped:
// with 10 bytes and a first write of 6, the second gets the remaining 4. On failure errno still
// holds the reason, and part of the bytes may already be in the file.
bool WriteFully(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The XDG rule: a base directory that is empty or not absolute is ignored.
std::string DefaultDataDir() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    auto absolute = [](const char* v) { return v && v[0] == '/'; };
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); absolute(xdg)) return std::string(xdg) + "/longreach";
    if (const char* home = std::getenv("HOME"); absolute(home))
        return std::string(home) + "/.local/share/longreach";
#endif
    // SDL allocates this string, so it is copied and then released with SDL_free. A trailing slash
    // is trimmed later by DataDir.
    if (char* pref = SDL_GetPrefPath("", "longreach")) {
        std::string dir = pref;
        SDL_free(pref);
        return dir;
    }
    return ".";
}

int g_lockFd = -1;
}  // namespace

// The result refers to the cached global, not to a copy, so a later SetDataDir changes what an
// earlier caller is holding.
const std::string& Files::DataDir() {
    if (g_dataDir.empty()) {
        if (const char* env = std::getenv("LONGREACH_DATA_DIR"); env && *env)
            g_dataDir = env;
        else
            g_dataDir = DefaultDataDir();
        while (g_dataDir.size() > 1 && g_dataDir.back() == '/') g_dataDir.pop_back();
        // A failure to create the folder is not reported here; LockDataDir notices it with its own
        // stat and gives the reason.
        std::error_code ec;
        std::filesystem::create_directories(g_dataDir, ec);
    }
    return g_dataDir;
}

// Paths are built by adding "/" and a name, so trailing slashes go: "/srv/game//" becomes
// "/srv/game". The size check keeps a lone "/" intact.
void Files::SetDataDir(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    g_dataDir = std::move(dir);
    std::error_code ec;
    if (!g_dataDir.empty()) std::filesystem::create_directories(g_dataDir, ec);
}

bool Files::DataDirFromEnvironment() {
    const char* env = std::getenv("LONGREACH_DATA_DIR");
    return env && *env;
}

std::optional<std::string> Files::MakeTempDir(std::string_view tag, std::string* error) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    // mkdtemp overwrites the six X characters in place with a unique ending, so this buffer is
    // also the result, and the same tag can be used again.
    std::string pattern = (base / ("longreach-" + std::string(tag) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        if (error)
            *error = "cannot make a temporary directory in " + base.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return pattern;
}

// The lock is a flock on the open descriptor, not the presence of the lock file: a file left on
// disk by an earlier run means nothing by itself.
bool Files::LockDataDir(std::string* error) {
#ifdef __EMSCRIPTEN__
    (void)error;
    return true;  // one page, one game
#else
    // flock treats a second open of the same file as a different holder even inside one process,
    // so a lock kept from an earlier call would make this one fail against itself.
    UnlockDataDir();
    const std::string& dir = DataDir();
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        // The test above fails for two reasons. Asking again separates a path that stat cannot
        // reach, which has an errno text, from one that exists but is something else.
        std::string why = ::stat(dir.c_str(), &st) != 0 ? std::strerror(errno) : "it is not a directory";
        if (error) *error = "the data directory " + dir + " cannot be used: " + why;
        return false;
    }
    const std::string path = dir + "/longreach.lock";
    // Non-blocking: a FIFO put in the lock's place would hold the open forever.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        if (error) *error = "the data directory " + dir + " cannot be used: " + std::strerror(errno);
        return false;
    }
    // Checks the descriptor already opened rather than the path, so the answer is about the very
    // file that gets locked.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error)
            *error = "the data directory " + dir + " cannot be used: " + path + " is not a regular file";
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            // A file system without locks: nothing to enforce with, play on.
            g_lockFd = fd;
            return true;
        }
        // The holder's pid is read only to make the message more helpful; an empty or unreadable
        // file just leaves that part out.
        char buf[32] = {};
        ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        ::close(fd);
        std::string pid = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
        if (error)
            *error = "another copy of the game" + (pid.empty() ? std::string() : " (process " + pid + ")") +
                     " is using the data directory " + dir + "; close it first";
        return false;
    }
    // The file is rewritten only at this point, and the open above leaves out O_TRUNC, because
    // before that the contents may be the pid of the process holding the lock. Truncating first
    // keeps a shorter pid from ending in digits of a longer one. A failed write costs only the pid
    // in another copy's message.
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)::pwrite(fd, pid.data(), pid.size(), 0);
    g_lockFd = fd;
    return true;
#endif
}

// Closing the descriptor releases the lock. The lock file stays on disk, and calling this with
// nothing held does nothing.
void Files::UnlockDataDir() {
    if (g_lockFd >= 0) {
        ::close(g_lockFd);
        g_lockFd = -1;
    }
}

// The shipped data beside the executable: "data" next to it (the build
// tree, a copied folder, the browser's preloaded package at "/data"), or
// "../share/longreach/data" of an installed binary.
static std::string FindAssetDir() {
    namespace fs = std::filesystem;
    std::string base;
    if (char* b = SDL_GetBasePath()) {
        base = b;
        SDL_free(b);
    }
    std::error_code ec;
    // A candidate counts only if it contains "scenes", so an unrelated "data" folder is passed
    // over. With a base of "/usr/bin/", the second one resolves to "/usr/share/longreach/data".
    for (const char* rel : {"data", "../share/longreach/data"}) {
        fs::path p = fs::path(base.empty() ? "." : base) / rel;
        if (fs::is_directory(p / "scenes", ec)) return fs::weakly_canonical(p, ec).string();
    }
    // Neither candidate matched; a path is still returned, so later reads fail with a message that
    // names it.
    return base.empty() ? std::string("data") : (fs::path(base) / "data").string();
}

const std::string& Files::AssetDir() {
    if (g_assetDir.empty()) {
        if (const char* env = std::getenv("LONGREACH_ASSET_DIR"); env && *env)
            g_assetDir = env;
        else
            g_assetDir = FindAssetDir();
    }
    return g_assetDir;
}

void Files::SetAssetDir(std::string dir) {
    g_assetDir = std::move(dir);
}

std::string Files::AssetPath(std::string_view relative) {
    return AssetDir() + "/" + std::string(relative);
}

// Sizes the buffer from fstat, then reads until end of file, since the size is only a first
// estimate.
FileRead Files::Read(const std::string& path, size_t limit) {
    FileRead r;
    // Clears the bytes, so a failed read never hands back partial contents.
    auto fail = [&](FileRead::Status status, std::string why) {
        r.status = status;
        r.error = path + " " + why;
        r.bytes.clear();
        return r;
    };
    // Opened without blocking, so a FIFO or a device in the file's place is
    // refused below instead of holding the game at its start.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return fail(FileRead::Status::Missing, "does not exist");
        return fail(FileRead::Status::IoError, std::string("cannot be opened: ") + std::strerror(errno));
    }
    // Closes the descriptor on every return below, early failures included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(FileRead::Status::IoError, std::string("cannot be read: ") + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail(FileRead::Status::IoError, "is a directory, not a file");
    if (!S_ISREG(st.st_mode))
        return fail(FileRead::Status::IoError, "is not a regular file (a pipe, a device or a socket)");
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto tooLarge = [&] {
        return fail(FileRead::Status::TooLarge,
                    "is larger than the " + std::to_string(limit) + " bytes such a file may hold");
    };
    // Refuses by the reported size, before memory is set aside for the contents.
    if (static_cast<uint64_t>(st.st_size) > limit) return tooLarge();
    r.bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    // A read into a full buffer would return 0 just as end of file does, so there must be free
    // room before each read. A 10-byte file fills its buffer, which then grows to 4096, and the
    // next read returns 0 and ends the loop.
    for (;;) {
        if (done == r.bytes.size()) {
            // The file may have grown since fstat: read on, up to the limit.
            if (r.bytes.size() > limit) return tooLarge();
            // One byte past the limit is enough to prove a file too large. With a limit of 100, a
            // file of exactly 100 bytes ends with one byte unused, while one that has grown fills
            // all 101 and is refused.
            r.bytes.resize(std::min(limit + 1, std::max<size_t>(r.bytes.size() * 2, 4096)));
        }
        ssize_t n = ::read(fd, r.bytes.data() + done, r.bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(FileRead::Status::IoError, std::string("cannot be read: ") + std::strerror(errno));
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    if (done > limit) return tooLarge();
    r.bytes.resize(done);
    r.status = FileRead::Status::Ok;
    return r;
}

std::optional<std::string> Files::ReadAll(const std::string& path, size_t limit) {
    FileRead r = Read(path, limit);
    if (!r.ok()) return std::nullopt;
    return std::move(r.bytes);
}

// The order matters: the data is flushed and the temporary file closed before the rename, so the
// target name refers to either the complete old contents or the complete new ones.
bool Files::WriteAtomic(const std::string& path, std::string_view bytes, std::string* error) {
    static std::atomic<unsigned> counter{0};
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    // The pid separates processes and the counter separates calls within one: "prefs.json" written
    // by process 42 starts as ".prefs.json.tmp42-0". IsStaleTempName depends on this format, so
    // change both together.
    std::string tmp = (folder / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()) +
                                 "-" + std::to_string(counter++)))
                          .string();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = ErrnoText(("cannot write " + path).c_str());
        return false;
    }
    bool ok = WriteFully(fd, bytes) && ::fsync(fd) == 0;
    // The message is built before close, which may change errno.
    if (!ok && error) *error = ErrnoText(("cannot write " + path).c_str());
    // close can be the first call to report a delayed write error, so it counts as a failure too,
    // unless an earlier one has already been described.
    if (::close(fd) != 0 && ok) {
        ok = false;
        if (error) *error = ErrnoText(("cannot write " + path).c_str());
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        if (error) *error = ErrnoText(("cannot replace " + path).c_str());
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Flushing the folder makes the rename itself last through a power loss. Its outcome is
    // ignored, as the new file is already in place by then.
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    // In the browser the file is durable once the folder is back in IndexedDB.
    WebStorage::RequestSync();
    return true;
}

// Follows symbolic links, so a dangling link counts as absent, and so does a path that stat is not
// permitted to reach.
bool Files::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool Files::MoveAside(const std::string& path, const std::string& target) {
    if (::rename(path.c_str(), target.c_str()) != 0) return false;
    WebStorage::RequestSync();
    return true;
}

void Files::RemoveStaleTemps(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string prefix = "." + target.filename().string() + ".tmp";
    std::error_code ec;
    // The increment sets ec afresh, so a file that could not be removed does not end the loop,
    // while a failure to list the folder does.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(prefix, 0) == 0) fs::remove(it->path(), ec);
    }
}

// For ".prefs.json.tmp42-7" the last ".tmp" is at 11 and the tail "42-7" splits into two runs of
// digits. Searching from the end copes with files whose own name contains ".tmp", and a match at 0
// is refused because no file name comes before it.
bool Files::IsStaleTempName(std::string_view name) {
    // ".<file>.tmp<pid>-<n>", as WriteAtomic names them.
    const size_t tmp = name.rfind(".tmp");
    if (name.size() < 2 || name[0] != '.' || tmp == std::string_view::npos || tmp == 0) return false;
    std::string_view tail = name.substr(tmp + 4);
    const size_t dash = tail.find('-');
    auto digits = [](std::string_view d) {
        return !d.empty() && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string_view::npos && digits(tail.substr(0, dash)) && digits(tail.substr(dash + 1));
}

void Files::SweepStaleTemps(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code keeps trouble with one entry from mixing with the state of the
        // listing.
        std::error_code kind;
        if (IsStaleTempName(it->path().filename().string()) && !it->is_directory(kind))
            fs::remove(it->path(), kind);
    }
}

bool Files::IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Adds to the file in place, without the temporary file or fsync of WriteAtomic, so a crash can
// lose or cut short the last line.
bool Files::AppendLine(const std::string& path, std::string_view line, std::string* error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        if (error) *error = ErrnoText(("cannot open " + path).c_str());
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) *error = path + " is not a regular file";
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Line and newline go out from one buffer, so they normally reach the file in a single write.
    std::string text(line);
    text += '\n';
    const bool ok = WriteFully(fd, text);
    if (!ok && error) *error = ErrnoText(("cannot write " + path).c_str());
    ::close(fd);
    return ok;
}

namespace {
// Number 0 is the bare suffix and the newest copy: "a.bad", then "a.bad.1", "a.bad.2".
std::string AsideName(const std::string& path, std::string_view suffix, int n) {
    std::string name = path + std::string(suffix);
    if (n > 0) name += "." + std::to_string(n);
    return name;
}

// Shifts path+suffix -> .1 -> .2 ... so that path+suffix is free; the copy
// numbered keep-1 is replaced (dropped).
bool MakeRoomAside(const std::string& path, std::string_view suffix, int keep, std::string* error) {
    keep = std::max(keep, 1);
    // Runs from the oldest down, so each name has been vacated before the next copy moves into it.
    // With keep 3, ".1" replaces ".2", then the bare name becomes ".1". Going upwards would
    // overwrite copies still needed.
    for (int i = keep - 1; i >= 1; --i) {
        std::string from = AsideName(path, suffix, i - 1);
        if (!Files::Exists(from)) continue;
        if (::rename(from.c_str(), AsideName(path, suffix, i).c_str()) != 0) {
            if (error) *error = ErrnoText(("cannot rename " + from).c_str());
            return false;
        }
    }
    // With keep 1 the loop does not run and an existing copy stays, for the caller's rename to
    // replace.
    if (keep == 1) return true;  // the one copy is replaced
    if (Files::Exists(AsideName(path, suffix, 0))) {
        if (error) *error = AsideName(path, suffix, 0) + " is in the way";
        return false;
    }
    return true;
}
}  // namespace

// Room is made first, since the final rename would otherwise replace the newest earlier copy.
std::optional<std::string> Files::MoveAsideNumbered(const std::string& path, std::string_view suffix,
                                                    int keep, std::string* error) {
    if (!MakeRoomAside(path, suffix, keep, error)) return std::nullopt;
    std::string target = AsideName(path, suffix, 0);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        if (error) *error = ErrnoText(("cannot rename " + path).c_str());
        return std::nullopt;
    }
    return target;
}

// Leaves the original where it is and stores the given bytes, which need not match what is on
// disk.
std::optional<std::string> Files::CopyAsideNumbered(const std::string& path, std::string_view bytes,
                                                    std::string_view suffix, int keep, std::string* error) {
    if (!MakeRoomAside(path, suffix, keep, error)) return std::nullopt;
    std::string target = AsideName(path, suffix, 0);
    if (!WriteAtomic(target, bytes, error)) return std::nullopt;
    return target;
}

}  // namespace platform
