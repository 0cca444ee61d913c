// Shared set-up of the data-file fuzz targets: quiet logs, the shipped data
// folder, a private data directory, and the rule every target checks: a bad
// input ends in the loader's own error (DataError, TemplateError...), never in
// another exception, an abort, a hang or unbounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/Log.h"

namespace fuzz_support {

inline void SetUp() {
    static bool done = [] {
        platform::Log::SetQuiet(true);
        ::setenv("LONGREACH_SOUND_CACHE", "off", 1);
        auto dir = platform::Files::MakeTempDir("fuzz");
        if (dir) platform::Files::SetDataDir(*dir);
        return true;
    }();
    (void)done;
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz_support
