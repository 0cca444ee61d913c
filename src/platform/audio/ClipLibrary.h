// Every sound of the game, synthesised from data/sounds/*.json and kept by name.
//
// LoadFolder makes every clip before it returns. StartLoading only reads the
// recipes and makes the clips on a worker thread (taking them from the sound
// cache where it can), in name order, except that a clip someone asks for
// moves to the front. Get() waits for a clip still being made; TryGet() never
// waits. Without a worker (built with LONGREACH_NO_THREADS, as a browser
// build without threads is, or made with MakeIn::Caller) nothing runs in the
// background: a clip is made on the calling thread the first time Get() asks
// for it, or by Pump() a clip at a time.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundCache.h"

// A browser build without threads has no worker to start.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__) && !defined(LONGREACH_NO_THREADS)
#define LONGREACH_NO_THREADS
#endif
#if !defined(LONGREACH_NO_THREADS)
#include <thread>
#endif

namespace platform {

class ClipLibrary {
  public:
    enum class MakeIn { Worker, Caller };
    explicit ClipLibrary(MakeIn where = MakeIn::Worker);
    ~ClipLibrary();  // stops the worker (after the clip it is making)
    ClipLibrary(const ClipLibrary&) = delete;
    ClipLibrary& operator=(const ClipLibrary&) = delete;

    // Loads the shipped recipes (Files::AssetPath("sounds")) at once.
    bool LoadAll(std::vector<std::string>* errors = nullptr);
    // Loads every *.json of `folder`; the clip name is the file name without ".json".
    // A bad recipe is logged as an error naming the file and the field and left out;
    // returns false when any recipe failed or the folder cannot be read.
    bool LoadFolder(const std::string& folder, std::vector<std::string>* errors = nullptr);
    // Reads the recipes of `folder` and makes their clips in the background,
    // through `cache` when given. False when the folder cannot be read. Bad
    // recipes are reported by ReportErrors() on the thread that calls it.
    bool StartLoading(const std::string& folder, std::optional<SoundCache> cache);

    // The clip, made first if it is still waiting; null when there is no such clip.
    ClipRef Get(std::string_view name) const;
    // The clip if it is ready. Otherwise null, with `pending` telling whether it will be.
    ClipRef TryGet(std::string_view name, bool* pending = nullptr) const;
    // The variants of a clip set: `name`, then `name_2`, `name_3`, ... while they exist.
    std::vector<ClipRef> Variants(std::string_view name) const;
    // Every clip name, ready or not (bad recipes leave theirs out once found bad).
    std::vector<std::string> Names() const;
    size_t Size() const;
    void Add(AudioClip clip);

    // Stops making clips in the background and waits for the one being made,
    // then writes no more cache entries: nothing touches the data directory
    // after this returns. Clips not made yet are still made when asked for.
    void FinishBackgroundWork() const;
    // Waits until every clip is made.
    void WaitAll() const;
    bool AllReady() const;
    // True while StartLoading's clips are made on a worker thread.
    bool HasWorker() const;
    // Makes the next waiting clip here; false when none was waiting.
    bool Pump() const;
    // Logs (as errors) the bad recipes found since the last call; returns them.
    std::vector<std::string> ReportErrors() const;
    // Clips taken from the cache / made by the synthesiser so far.
    size_t CacheHits() const;
    size_t Synthesised() const;

  private:
    struct Slot {
        std::string file;  // the recipe's file name, for messages
        std::string recipe;
        ClipRef clip;
        bool waiting = false;  // not made yet
        bool busy = false;     // being made right now
        bool bad = false;
    };

    // Makes the clip of `name` (lock released while it works).
    void Make(std::unique_lock<std::mutex>& lock, const std::string& name) const;
    void Work() const;
    ClipRef WaitFor(std::unique_lock<std::mutex>& lock, const std::string& name) const;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable std::map<std::string, Slot, std::less<>> slots_;
    mutable std::deque<std::string> queue_;  // clips waiting, next first
    mutable std::vector<std::string> errors_;
    mutable size_t cacheHits_ = 0, synthesised_ = 0;
    mutable std::optional<SoundCache> cache_;
    MakeIn where_;
    mutable bool stopping_ = false;
#if !defined(LONGREACH_NO_THREADS)
    mutable std::thread worker_;
#endif
};

}  // namespace platform
