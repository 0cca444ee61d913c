#include "platform/Files.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
std::string g_dataDir;
std::string g_assetDir;

std::string ErrnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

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
}  // namespace

const std::string& Files::DataDir() {
    if (g_dataDir.empty()) {
        if (const char* env = std::getenv("LONGREACH_DATA_DIR"); env && *env) {
            g_dataDir = env;
        } else if (char* pref = SDL_GetPrefPath("", "longreach")) {
            g_dataDir = pref;
            SDL_free(pref);
        } else {
            g_dataDir = ".";
        }
        while (g_dataDir.size() > 1 && g_dataDir.back() == '/') g_dataDir.pop_back();
        std::error_code ec;
        std::filesystem::create_directories(g_dataDir, ec);
    }
    return g_dataDir;
}

void Files::SetDataDir(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    g_dataDir = std::move(dir);
    std::error_code ec;
    if (!g_dataDir.empty()) std::filesystem::create_directories(g_dataDir, ec);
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
    for (const char* rel : {"data", "../share/longreach/data"}) {
        fs::path p = fs::path(base.empty() ? "." : base) / rel;
        if (fs::is_directory(p / "scenes", ec)) return fs::weakly_canonical(p, ec).string();
    }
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

std::optional<std::string> Files::ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool Files::WriteAtomic(const std::string& path, std::string_view bytes, std::string* error) {
    static std::atomic<unsigned> counter{0};
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmp = (folder / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()) +
                                 "-" + std::to_string(counter++)))
                          .string();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = ErrnoText(("cannot create " + tmp).c_str());
        return false;
    }
    bool ok = WriteFully(fd, bytes) && ::fsync(fd) == 0;
    if (!ok && error) *error = ErrnoText(("cannot write " + tmp).c_str());
    if (::close(fd) != 0 && ok) {
        ok = false;
        if (error) *error = ErrnoText(("cannot close " + tmp).c_str());
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        if (error) *error = ErrnoText(("cannot rename onto " + path).c_str());
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    // In the browser the file is durable once the folder is back in IndexedDB.
    WebStorage::RequestSync();
    return true;
}

bool Files::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool Files::MoveAside(const std::string& path, const std::string& target) {
    if (::rename(path.c_str(), target.c_str()) != 0) return false;
    WebStorage::RequestSync();
    return true;
}

}  // namespace platform
