/*
 * Turns a folder of JSON recipes into named clips, made by a worker thread, by Pump() or by the
 * caller that needs one. A slot starts as waiting, is busy while one thread makes it, and ends
 * with a clip or marked bad. Making goes through Make(), which releases mutex_ for the slow part
 * and signals changed_ when the slot is settled. The mutex guards the slots, the queue of names
 * still to make, the cache and the collected errors.
 */
#include "platform/audio/ClipLibrary.h"

#include <algorithm>
#include <filesystem>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/audio/Synth.h"

namespace platform {
namespace {

// `name` is the file name without its extension and becomes the clip's name; `file` keeps the
// extension and labels error messages.
struct Recipe {
    std::string name, file, text;
};

// The recipes of a folder in name order; unreadable files are reported in `problems`.
bool ReadRecipes(const std::string& folder, std::vector<Recipe>& out, std::vector<std::string>& problems) {
    namespace fs = std::filesystem;
    // The error_code overloads report a missing or unreadable folder here instead of throwing.
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".json") files.push_back(it->path());
    }
    if (ec) {
        problems.push_back("sounds: cannot read " + folder + ": " + ec.message());
        return false;
    }
    // Directory order is unspecified; sorting makes the order of making and of error messages
    // repeatable.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        std::string label = path.filename().string();
        std::optional<std::string> text = Files::ReadAll(path.string(), FileLimit::kSound);
        // One unreadable file does not fail the folder: the result stays true and only `problems`
        // tells of it.
        if (!text) {
            problems.push_back(label + ": cannot be read");
            continue;
        }
        out.push_back({path.stem().string(), label, std::move(*text)});
    }
    return true;
}

}  // namespace

#if defined(LONGREACH_NO_THREADS)
// Without threads the requested place is ignored, so HasWorker() is false and the clips are left
// to Pump() or to callers.
ClipLibrary::ClipLibrary(MakeIn) : where_(MakeIn::Caller) {}
#else
ClipLibrary::ClipLibrary(MakeIn where) : where_(where) {}
#endif

ClipLibrary::~ClipLibrary() {
    FinishBackgroundWork();
}

void ClipLibrary::FinishBackgroundWork() const {
    {
        // The queue stays: what is left is made by Pump() or when asked for.
        std::unique_lock lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
#if !defined(LONGREACH_NO_THREADS)
    // Joined with mutex_ released: the worker needs it to finish the clip in hand, so holding it
    // here would deadlock.
    if (worker_.joinable()) worker_.join();
#endif
    std::unique_lock lock(mutex_);
    // A clip another thread is making finishes first (it may still store it).
    changed_.wait(lock, [&] {
        for (const auto& [name, slot] : slots_)
            if (slot.busy) return false;
        return true;
    });
    // Clips made after this point neither read nor write the cache.
    cache_.reset();
}

bool ClipLibrary::LoadAll(std::vector<std::string>* errors) {
    return LoadFolder(Files::AssetPath("sounds"), errors);
}

bool ClipLibrary::LoadFolder(const std::string& folder, std::vector<std::string>* errors) {
    std::vector<Recipe> recipes;
    std::vector<std::string> problems;
    bool ok = ReadRecipes(folder, recipes, problems);
    {
        std::unique_lock lock(mutex_);
        for (Recipe& r : recipes) {
            Slot& slot = slots_[r.name];
            // The slot must be marked waiting, or Make() would return without doing anything.
            slot = Slot{r.file, std::move(r.text), nullptr, true, false, false};
            Make(lock, r.name);
        }
        // Taking the collected errors out of errors_ keeps ReportErrors() from logging them a
        // second time.
        problems.insert(problems.end(), errors_.begin(), errors_.end());
        errors_.clear();
    }
    for (const std::string& p : problems) {
        Log::Error(p);
        if (errors) errors->push_back(p);
    }
    return ok && problems.empty();
}

bool ClipLibrary::StartLoading(const std::string& folder, std::optional<SoundCache> cache) {
    std::vector<Recipe> recipes;
    std::vector<std::string> problems;
    bool ok = ReadRecipes(folder, recipes, problems);
    for (const std::string& p : problems) Log::Error(p);
    // Held to the end of the function, so a worker started below sees the cache and the whole
    // queue before it takes its first name.
    std::lock_guard lock(mutex_);
    cache_ = std::move(cache);
    for (Recipe& r : recipes) {
        slots_[r.name] = Slot{r.file, std::move(r.text), nullptr, true, false, false};
        queue_.push_back(r.name);
    }
#if !defined(LONGREACH_NO_THREADS)
    if (where_ == MakeIn::Worker && !queue_.empty() && !worker_.joinable())
        worker_ = std::thread([this] { Work(); });
#endif
    return ok;
}

// Enter with `lock` held; it is held again on return, but other threads may have changed the slots
// and the queue in between. A name that is unknown, settled or already being made is left alone,
// so no clip is made twice at once.
void ClipLibrary::Make(std::unique_lock<std::mutex>& lock, const std::string& name) const {
    auto it = slots_.find(name);
    if (it == slots_.end() || !it->second.waiting || it->second.busy) return;
    it->second.busy = true;
    // Copies, because the slot and cache_ must not be touched once the lock is released.
    std::string file = it->second.file;
    std::string recipe = it->second.recipe;
    const std::optional<SoundCache> cache = cache_;  // taken under the lock
    lock.unlock();

    std::optional<AudioClip> clip;
    std::string error;
    bool fromCache = false;
    if (cache) {
        clip = cache->Load(name, recipe);
        fromCache = clip.has_value();
    }
    if (!clip) {
        try {
            clip = Synth::FromText(recipe, name, file);
        } catch (const std::exception& e) {
            // Whatever a recipe does wrong, it is left out with its reason: this
            // may run on the worker, where an escaping exception ends the game.
            error = e.what();
            // A RecipeError's text is used as it stands; other exceptions get the file name put in
            // front, as in "hit.json: ...".
            if (!dynamic_cast<const RecipeError*>(&e)) error = file + ": " + error;
        }
        // A cache that cannot be written only costs the next start its time.
        if (clip && cache) cache->Store(*clip, recipe);
    }

    lock.lock();
    Slot& slot = slots_[name];  // slots are never erased while one is busy
    slot.busy = false;
    // Cleared on failure too: a bad recipe counts as settled, so it is not tried again and waiting
    // callers wake up to a null clip.
    slot.waiting = false;
    slot.recipe.clear();
    slot.recipe.shrink_to_fit();
    if (clip) {
        slot.clip = std::make_shared<const AudioClip>(std::move(*clip));
        ++(fromCache ? cacheHits_ : synthesised_);
    } else {
        slot.bad = true;
        errors_.push_back(error);
    }
    changed_.notify_all();
}

void ClipLibrary::Work() const {
    std::unique_lock lock(mutex_);
    while (!stopping_ && !queue_.empty()) {
        // Moved out first, since the queue may change while Make() has the lock released.
        std::string name = std::move(queue_.front());
        queue_.pop_front();
        Make(lock, name);
    }
}

ClipRef ClipLibrary::WaitFor(std::unique_lock<std::mutex>& lock, const std::string& name) const {
    auto it = slots_.find(name);
    if (it == slots_.end()) return nullptr;
    // A busy slot is being made by another thread, so this call skips to the wait below. After
    // making the clip itself, the wait ends at once.
    if (it->second.waiting && !it->second.busy) {
        // Asked for before the worker got to it: make it here and now.
        std::erase(queue_, name);
        Make(lock, name);
    }
    changed_.wait(lock, [&] { return !slots_.at(name).waiting; });
    return slots_.at(name).clip;
}

ClipRef ClipLibrary::Get(std::string_view name) const {
    std::unique_lock lock(mutex_);
    auto it = slots_.find(name);
    if (it == slots_.end()) return nullptr;
    if (!it->second.waiting) return it->second.clip;
    return WaitFor(lock, it->first);
}

// Null with *pending false means the name is unknown or its recipe failed; asking again will not
// help unless the clip is loaded or added anew.
ClipRef ClipLibrary::TryGet(std::string_view name, bool* pending) const {
    std::lock_guard lock(mutex_);
    auto it = slots_.find(name);
    bool waiting = it != slots_.end() && it->second.waiting;
    if (pending) *pending = waiting;
    if (it == slots_.end() || waiting) return nullptr;
    return it->second.clip;
}

std::vector<ClipRef> ClipLibrary::Variants(std::string_view name) const {
    std::vector<ClipRef> out;
    if (ClipRef first = Get(name))
        out.push_back(first);
    else
        return out;
    // Numbering starts at 2 and ends at the first gap: with "step", "step_2" and "step_4" the
    // result holds two clips. Each Get() may wait for its clip or make it.
    for (int i = 2;; ++i) {
        ClipRef next = Get(std::string(name) + "_" + std::to_string(i));
        if (!next) break;
        out.push_back(next);
    }
    return out;
}

std::vector<std::string> ClipLibrary::Names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    // Waiting names are listed too, so a name can drop out later if its recipe turns out bad.
    // Size() counts the same way.
    for (const auto& [name, slot] : slots_)
        if (!slot.bad) names.push_back(name);
    return names;
}

size_t ClipLibrary::Size() const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return !s.second.bad; }));
}

void ClipLibrary::Add(AudioClip clip) {
    std::lock_guard lock(mutex_);
    // Copied before `clip` is moved from below.
    std::string name = clip.name;
    Slot& slot = slots_[name];
    if (slot.busy) return;  // being made from its recipe; that one wins
    // The added clip replaces a recipe nobody has begun, so its place in the queue goes as well.
    if (slot.waiting) std::erase(queue_, name);
    slot = Slot{};
    slot.clip = std::make_shared<const AudioClip>(std::move(clip));
}

void ClipLibrary::WaitAll() const {
    std::unique_lock lock(mutex_);
    // The caller works through the queue alongside any worker; the wait below covers clips that
    // other threads have already taken.
    while (!queue_.empty()) {
        std::string name = std::move(queue_.front());
        queue_.pop_front();
        Make(lock, name);
    }
    changed_.wait(lock, [&] {
        return std::none_of(slots_.begin(), slots_.end(), [](const auto& s) { return s.second.waiting; });
    });
}

bool ClipLibrary::AllReady() const {
    std::lock_guard lock(mutex_);
    return std::none_of(slots_.begin(), slots_.end(), [](const auto& s) { return s.second.waiting; });
}

bool ClipLibrary::HasWorker() const {
    std::lock_guard lock(mutex_);
    // Stays true after the worker has emptied the queue and returned; FinishBackgroundWork() makes
    // it false.
    return where_ == MakeIn::Worker && !stopping_;
}

bool ClipLibrary::Pump() const {
    std::unique_lock lock(mutex_);
    if (queue_.empty()) return false;
    std::string name = std::move(queue_.front());
    queue_.pop_front();
    Make(lock, name);
    // True means a name was taken from the queue, not that its recipe gave a clip.
    return true;
}

std::vector<std::string> ClipLibrary::ReportErrors() const {
    std::vector<std::string> found;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that logging runs without the lock and each error is returned once.
        found.swap(errors_);
    }
    for (const std::string& e : found) Log::Error(e);
    return found;
}

size_t ClipLibrary::CacheHits() const {
    std::lock_guard lock(mutex_);
    return cacheHits_;
}

size_t ClipLibrary::Synthesised() const {
    std::lock_guard lock(mutex_);
    // Failed recipes are counted neither here nor in CacheHits().
    return synthesised_;
}

}  // namespace platform
