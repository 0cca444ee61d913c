// libFuzzer entry for the sound recipes: a recipe makes a clip or is refused
// with a RecipeError naming the file.
#include "fuzz/FuzzSupport.h"
#include "platform/audio/Synth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::SetUp();
    try {
        platform::AudioClip clip =
            platform::Synth::FromText(fuzz_support::Text(data, size), "fuzz", "fuzz.json");
        (void)clip;
    } catch (const platform::RecipeError&) {
    }
    return 0;
}
