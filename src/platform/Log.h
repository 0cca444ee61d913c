// Developer console logging at three levels (message, warning, error).
// Lines go to stderr; tests install a capture to assert what was logged.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Message, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void Message(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Extra listener for every line (the trace writer uses it); empty to remove.
    static void SetListener(std::function<void(const LogLine&)> listener);
    // When quiet, lines are not printed to stderr (captures still see them).
    static void SetQuiet(bool quiet);
};

// Records every line logged while it is alive; nests (the innermost sees all too).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;  // any line equal to text
    bool ContainsSubstring(std::string_view part) const;
    size_t Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

  private:
    friend class Log;
    std::vector<LogLine> lines_;
    LogCapture* outer_;
};

}  // namespace platform
