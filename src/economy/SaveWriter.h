// Writes one file in the background, always with the newest bytes submitted.
// Submitting never waits for the disk: a burst of submissions collapses into
// as few writes as the disk allows, and the last write holds the last bytes.
// Each write is atomic (temp file, fsync, rename, fsync of the folder), so the
// file is always either the previous or the new content, even after a kill.
// Where there are no threads (the browser build) the writer works inline:
// each submission is written before Submit returns, and a failed write is
// tried again on the next submission or flush.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class SaveWriter {
  public:
    enum class Mode { Background, Inline };
    // Background where the platform has threads, else Inline.
    static Mode DefaultMode();

    explicit SaveWriter(std::string path, Mode mode = DefaultMode());
    ~SaveWriter();  // writes what is pending, then stops
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    void Submit(std::string bytes);
    // Blocks until the newest submitted bytes are on disk (true) or their
    // write failed (false; LastError says why). True when nothing was submitted.
    bool Flush();
    // The text of a failed write not yet reported, once (for the log).
    std::optional<std::string> TakeError();
    // Why the newest write failed; none once a write succeeds again.
    std::optional<std::string> LastError() const;

    const std::string& Path() const { return path_; }
    uint64_t WritesDone() const;

  private:
    void Run();
    void WriteInline();

    const Mode mode_;
    const std::string path_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::optional<std::string> pending_;
    uint64_t submitted_ = 0;  // sequence number of the newest submission
    uint64_t attempted_ = 0;  // newest sequence whose write has finished
    uint64_t durable_ = 0;    // newest sequence known on disk
    uint64_t writes_ = 0;
    std::optional<std::string> error_;      // not yet reported
    std::optional<std::string> lastError_;  // until a write succeeds
    bool stop_ = false;
    std::thread thread_;
};
