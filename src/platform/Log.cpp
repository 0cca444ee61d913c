/*
 * Sends each logged line to the active captures, then to the one listener, then to stderr. The
 * three level functions all go through Write, and live captures form a linked list from the
 * innermost outwards, headed by g_capture.
 */
#include "platform/Log.h"

#include <cstdio>

namespace platform {
namespace {
LogCapture* g_capture = nullptr;
std::function<void(const LogLine&)> g_listener;
bool g_quiet = false;
}  // namespace

void Log::Message(std::string_view text) {
    Write(LogLevel::Message, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    // Walks outwards, so an outer capture also gets what is logged inside an inner one.
    for (LogCapture* c = g_capture; c; c = c->outer_) c->lines_.push_back(line);
    if (g_listener) g_listener(line);
    // A live capture silences stderr too, but the listener has already had the line.
    if (g_quiet || g_capture) return;
    const char* prefix = level == LogLevel::Message   ? ""
                         : level == LogLevel::Warning ? "warning: "
                                                      : "error: ";
    // The length is passed because a string_view need not end in a null character.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

void Log::SetListener(std::function<void(const LogLine&)> listener) {
    g_listener = std::move(listener);
}
void Log::SetQuiet(bool quiet) {
    g_quiet = quiet;
}

LogCapture::LogCapture() : outer_(g_capture) {
    g_capture = this;
}
LogCapture::~LogCapture() {
    // Captures must end in reverse order of creation, as scoped locals do, or the list would point
    // to a dead one.
    g_capture = outer_;
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

bool LogCapture::ContainsSubstring(std::string_view part) const {
    for (const auto& l : lines_)
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(std::string_view text) const {
    size_t n = 0;
    for (const auto& l : lines_)
        if (l.text == text) ++n;
    return n;
}

}  // namespace platform
