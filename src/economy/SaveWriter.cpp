/*
 * Hands the newest submitted bytes to a worker thread, or writes them on the caller's thread in
 * Inline mode. Submit replaces pending_ and raises submitted_; a finished write moves attempted_
 * up, and durable_ too if it succeeded. Flush compares these counters, and mutex_ guards all the
 * changing state.
 */
#include "economy/SaveWriter.h"

#include <chrono>
#include <utility>

#include "platform/Files.h"

SaveWriter::Mode SaveWriter::DefaultMode() {
#if (defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)) || defined(LONGREACH_NO_THREADS)
    return Mode::Inline;
#else
    return Mode::Background;
#endif
}

SaveWriter::SaveWriter(std::string path, Mode mode) : mode_(mode), path_(std::move(path)) {
    // Started in the body, when the mutex and conditions that Run uses at once are already built.
    if (mode_ == Mode::Background) thread_ = std::thread([this] { Run(); });
}

SaveWriter::~SaveWriter() {
    if (mode_ == Mode::Inline) {
        WriteInline();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SaveWriter::Submit(std::string bytes) {
    {
        std::lock_guard lock(mutex_);
        // Unwritten older bytes are dropped: if 2 and 3 arrive while 1 is being written, the next
        // write holds 3 and attempted_ goes from 1 to 3.
        pending_ = std::move(bytes);
        ++submitted_;
    }
    if (mode_ == Mode::Inline) {
        WriteInline();
        return;
    }
    wake_.notify_one();
}

// Writes the pending bytes now; on failure they stay pending for the next try.
void SaveWriter::WriteInline() {
    std::unique_lock lock(mutex_);
    if (!pending_) return;
    uint64_t seq = submitted_;
    std::string why;
    bool ok = platform::Files::WriteAtomic(path_, *pending_, &why);
    ++writes_;
    attempted_ = seq;
    if (ok) {
        durable_ = seq;
        pending_.reset();
    } else {
        error_ = "cannot write " + path_ + ": " + why;
    }
}

bool SaveWriter::Flush() {
    if (mode_ == Mode::Inline) WriteInline();
    std::unique_lock lock(mutex_);
    uint64_t target = submitted_;
    // A failed attempt ends the wait too, so Flush does not sit through the retries.
    done_.wait(lock, [&] { return attempted_ >= target; });
    return durable_ >= target;
}

std::optional<std::string> SaveWriter::TakeError() {
    std::lock_guard lock(mutex_);
    return std::exchange(error_, std::nullopt);
}

std::optional<std::string> SaveWriter::LastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

uint64_t SaveWriter::WritesDone() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

void SaveWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return pending_.has_value() || stop_; });
        if (!pending_) return;  // stopping with nothing left to write
        std::string bytes = std::move(*pending_);
        pending_.reset();
        // Taken under the same lock as the bytes, so the number belongs to them.
        uint64_t seq = submitted_;
        // Unlocked during the disk write so that Submit never waits for it.
        lock.unlock();
        std::string why;
        bool ok = platform::Files::WriteAtomic(path_, bytes, &why);
        lock.lock();
        ++writes_;
        attempted_ = seq;
        if (ok) {
            durable_ = seq;
            lastError_.reset();
        } else {
            // A failure that goes on is reported once, not on every retry.
            if (lastError_ != why) error_ = why;
            lastError_ = why;
            // Keep the newest state for another try unless newer bytes came in.
            if (!pending_ && !stop_) {
                pending_ = std::move(bytes);
                done_.notify_all();
                // Only stop_ cuts this pause short; newer bytes wait for its end.
                wake_.wait_for(lock, std::chrono::milliseconds(500), [&] { return stop_; });
                // On stopping, bytes that have just failed are given up, while newer ones still
                // get one attempt.
                if (stop_ && submitted_ == seq) pending_.reset();
                continue;
            }
        }
        done_.notify_all();
    }
}
