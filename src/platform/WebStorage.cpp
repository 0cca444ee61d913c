/*
 * Keeps one folder of Emscripten's in-memory file system in step with IndexedDB. Mounting starts
 * an asynchronous load whose outcome lands in a state object on the page's Module; the C++ side
 * polls that object, since nothing here waits for the browser. Write-backs do nothing until the
 * load has succeeded, so Mount must come first and RequestSync counts only once GetState says
 * Ready. Builds outside the browser report Ready at once.
 */
#include "platform/WebStorage.h"

#include <cstdlib>

#include "platform/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's side: Module.longreachStorage holds the state the game and the
// browser test read ({state: 0 loading, 1 ready, 2 unavailable; why;
// syncs: syncs finished; syncing}).
// clang-format off
EM_JS(void, longreach_js_mount, (const char* dir), {
    var path = UTF8ToString(dir);
    var s = Module.longreachStorage = {state: 0, why: "", syncs: 0, syncing: false, again: false};
    var fail = function(why) {
        // The first outcome is final: if the 5000 ms timer has already set state 2, a load that
        // finishes later finds the state no longer 0 and changes nothing.
        if (s.state !== 0) return;
        s.state = 2;
        s.why = String(why);
    };
    try { FS.mkdir(path); } catch (e) {}
    try {
        if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("IndexedDB is not available");
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        fail(e && e.message ? e.message : e);
        return;
    }
    // A store that never answers counts as none.
    var timer = setTimeout(function() { fail("IndexedDB did not answer"); }, 5000);
    try {
        FS.syncfs(true, function(err) {
            clearTimeout(timer);
            if (err) fail(err && err.message ? err.message : err);
            else if (s.state === 0) s.state = 1;
        });
    } catch (e) {
        clearTimeout(timer);
        fail(e && e.message ? e.message : e);
    }
});

EM_JS(int, longreach_js_state, (), {
    return Module.longreachStorage ? Module.longreachStorage.state : 0;
});

EM_JS(char*, longreach_js_problem, (), {
    var why = Module.longreachStorage ? Module.longreachStorage.why : "";
    var n = lengthBytesUTF8(why) + 1;
    var p = _malloc(n);
    stringToUTF8(why, p, n);
    return p;
});

EM_JS(void, longreach_js_sync, (), {
    var s = Module.longreachStorage;
    if (!s || s.state !== 1) return;
    if (s.syncing) {
        // One flag stands for however many requests arrive during a run: three calls lead to one
        // more run, which picks up all their writes.
        s.again = true;
        return;
    }
    s.syncing = true;
    var run = function() {
        // Cleared before the sync starts, so a request made while it runs sets it again and is not
        // lost.
        s.again = false;
        FS.syncfs(false, function(err) {
            if (err) {
                var why = String(err && err.message ? err.message : err);
                ccall("longreach_web_sync_failed", null, ["string"], [why]);
            }
            s.syncs++;
            if (s.again) run();
            else s.syncing = false;
        });
    };
    run();
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void longreach_web_sync_failed(const char* why) {
    platform::Log::Error(std::string("Saving failed: the browser did not keep the saved files (") + why +
                         ")");
}

namespace platform {

void WebStorage::Mount(const std::string& dir) {
    longreach_js_mount(dir.c_str());
}

WebStorage::State WebStorage::GetState() {
    switch (longreach_js_state()) {
        case 1:
            return State::Ready;
        case 2:
            return State::Unavailable;
        default:
            return State::Loading;
    }
}

std::string WebStorage::Problem() {
    char* p = longreach_js_problem();
    std::string why = p ? p : "";
    // The script allocated this buffer with _malloc; the string now has its own copy.
    free(p);
    return why;
}

void WebStorage::RequestSync() {
    longreach_js_sync();
}

}  // namespace platform

#else

namespace platform {

void WebStorage::Mount(const std::string&) {}
WebStorage::State WebStorage::GetState() {
    return State::Ready;
}
std::string WebStorage::Problem() {
    return {};
}
void WebStorage::RequestSync() {}

}  // namespace platform

#endif
