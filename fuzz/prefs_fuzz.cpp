// libFuzzer entry for the preferences reader: any prefs.json loads without an
// exception (bad entries are skipped), and what it kept saves and loads back
// the same.
#include <fstream>

#include "fuzz/FuzzSupport.h"
#include "platform/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::SetUp();
    const std::string path = platform::Prefs::FilePath();
    std::filesystem::remove(path + ".bad");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    platform::Prefs::Reset();
    platform::Prefs::Load();
    if (!platform::Prefs::Save()) std::abort();
    const std::string once = *platform::Files::ReadAll(path);
    platform::Prefs::Reset();
    platform::Prefs::Load();
    if (!platform::Prefs::Save() || *platform::Files::ReadAll(path) != once) std::abort();
    return 0;
}
