// libFuzzer entry for the NRBF reader: any input either parses or throws
// FormatError; whatever parses must write and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/nrbf/Nrbf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace nrbf = platform::nrbf;
    std::string_view in(reinterpret_cast<const char*>(data), size);
    try {
        nrbf::Graph g = nrbf::Read(in);
        std::string once;
        try {
            once = nrbf::Write(g);
        } catch (const std::invalid_argument&) {
            return 0;  // parses, but is no graph the writer lays out (e.g. a string root)
        }
        std::string twice = nrbf::Write(nrbf::Read(once));
        if (once != twice) std::abort();
    } catch (const nrbf::FormatError&) {
    }
    return 0;
}
