#include "platform/WebStorage.h"

#include <cstdlib>

#include "platform/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's side: Module.longreachStorage holds the state the game and the
// browser test read ({state: 0 loading, 1 ready, 2 unavailable; why;
// syncs: writes finished, failed: writes that failed, saved: whether the last
// one kept everything; syncing}).
//
// The folder is loaded by the browser's persistent file system (IDBFS) and
// written back by our own transaction in its format: every end of a write
// (done, error, abort, no answer in 10 s) is reported, so a full storage
// reaches the game's failure path. A failed write is tried again (2, 4, 8, at
// most 15 s later), after the entries of files no longer in the folder were
// dropped in a transaction of their own (deleting frees space when nothing
// else can be written).
// clang-format off
EM_JS(void, longreach_js_mount, (const char* dir), {
    var path = UTF8ToString(dir);
    var s = Module.longreachStorage = {state: 0, why: "", syncs: 0, failed: 0, saved: true, syncing: false,
                                       again: false, retry: null, lastError: ""};
    var fail = function(why) {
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
    // One readwrite transaction over the store; `fill` adds its requests.
    var transact = function(fill, done) {
        var finished = false;
        var timer = null;
        var finish = function(err) {
            if (finished) return;
            finished = true;
            clearTimeout(timer);
            done(err);
        };
        timer = setTimeout(function() { finish(new Error("IndexedDB did not finish the write")); }, 10000);
        IDBFS.getDB(path, function(err, db) {
            if (err) return finish(err);
            var tx;
            try {
                tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
            } catch (e) {
                return finish(e);
            }
            tx.oncomplete = function() { finish(null); };
            tx.onabort = function() { finish(tx.error || new Error("the browser cancelled the write")); };
            var store = tx.objectStore(IDBFS.DB_STORE_NAME);
            var keys = store.getAllKeys();
            keys.onsuccess = function() {
                try {
                    IDBFS.getLocalSet(FS.lookupPath(path).node.mount, function(err, local) {
                        if (err) throw err;
                        fill(store, keys.result, local.entries);
                    });
                } catch (e) {
                    try { tx.abort(); } catch (e2) {}
                    finish(e);
                }
            };
        });
    };
    var writeAll = function(done) {
        transact(function(store, remote, local) {
            remote.forEach(function(key) { if (!(key in local)) store.delete(key); });
            Object.keys(local).forEach(function(p) {
                IDBFS.loadLocalEntry(p, function(err, entry) {
                    if (err) throw err;
                    store.put(entry, p);
                });
            });
        }, done);
    };
    var dropGone = function(done) {
        transact(function(store, remote, local) {
            remote.forEach(function(key) { if (!(key in local)) store.delete(key); });
        }, function() { done(); });
    };
    s.sync = function() {
        if (s.syncing) {
            s.again = true;
            return;
        }
        clearTimeout(s.retry);
        s.retry = null;
        s.syncing = true;
        s.again = false;
        var fresh = s.fresh;
        s.fresh = false;
        writeAll(function(err) {
            s.syncs++;
            s.syncing = false;
            if (err) {
                var why = String(err && err.name && err.name !== "Error" ? err.name + ": " + (err.message || "")
                                                                         : (err && err.message ? err.message : err));
                var full = !!(err && err.name === "QuotaExceededError");
                s.failed++;
                s.lastError = why;
                // Told when saving stops working, and again when later progress
                // cannot be kept either (at most every 10 s); quiet retries are only logged.
                var now = Date.now();
                var tell = s.saved || (fresh && now - (s.toldAt || 0) > 10000);
                if (tell) s.toldAt = now;
                s.saved = false;
                ccall("longreach_web_sync_failed", null, ["string", "number", "number"], [why, full ? 1 : 0, tell ? 1 : 0]);
                var wait = Math.min(15000, 1000 * Math.pow(2, Math.min(4, s.failed - (s.failedBefore || 0))));
                if (s.again) wait = 0;
                s.retry = setTimeout(function() {
                    s.retry = null;
                    dropGone(function() { s.sync(); });
                }, wait);
                return;
            }
            if (!s.saved) {
                s.saved = true;
                s.failedBefore = s.failed;
                ccall("longreach_web_sync_saved", null, [], []);
            }
            if (s.again) s.sync();
        });
    };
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
    s.fresh = true;  // the game saved something new
    s.sync();
});

EM_JS(void, longreach_js_storage_notice, (const char* text, double seconds), {
    if (Module.longreachNotice) Module.longreachNotice(UTF8ToString(text), seconds);
});
// clang-format on

// A write of the saved files did not reach the browser's storage: the game's
// save-failure path (logged as every failed save is) and, when `tell`, a
// notice; the page tries again by itself and nothing in the game is lost.
extern "C" EMSCRIPTEN_KEEPALIVE void longreach_web_sync_failed(const char* why, int storageFull, int tell) {
    platform::Log::Error(std::string("Saving failed: the browser did not keep the saved files (") + why +
                         ")");
    if (tell)
        longreach_js_storage_notice(storageFull
                                        ? "Your progress could not be saved: this browser's storage is "
                                          "full. The game keeps trying."
                                        : "Your progress could not be saved. The game keeps trying.",
                                    8.0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void longreach_web_sync_saved() {
    platform::Log::Message("Saving works again: the browser kept the saved files");
    longreach_js_storage_notice("Your progress is saved again.", 4.0);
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
