// The browser's persistent files: a folder kept in IndexedDB (the persistent
// file system), loaded before the game starts and written back after every
// durable write. Outside the browser build these calls do nothing.
#pragma once

#include <string>

namespace platform {

class WebStorage {
  public:
    enum class State { Loading, Ready, Unavailable };

    // Mounts `dir` and starts loading it from IndexedDB.
    static void Mount(const std::string& dir);
    static State GetState();
    // Why the storage is unavailable (empty otherwise).
    static std::string Problem();
    // Writes the folder back to IndexedDB; writes that come while one is
    // running are folded into one more. A failure (an error, an abort such as
    // a full storage, no answer) is logged as a failed save, told to the
    // player and tried again until it succeeds.
    static void RequestSync();
};

}  // namespace platform
