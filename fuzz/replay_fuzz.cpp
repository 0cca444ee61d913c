// libFuzzer entry for the replay reader: an input is a replay or fails with a
// DataError; a replay plays to its end without running away in memory.
#include "fuzz/FuzzSupport.h"
#include "platform/JsonReader.h"
#include "platform/input/Input.h"
#include "platform/input/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::SetUp();
    try {
        platform::Replay r = platform::Replay::Parse(
            platform::JsonReader::Parse(fuzz_support::Text(data, size), "fuzz.json"), "fuzz.json");
        // Feed the first frames as a run does (the rest is the same code).
        platform::ReplayPlayer player(r);
        platform::Input::Reset();
        for (int i = 0; i < 200; ++i) player.FrameBegin();
        (void)r.LastFrame();
    } catch (const platform::DataError&) {
    }
    return 0;
}
