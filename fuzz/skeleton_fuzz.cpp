// libFuzzer entry for the skeleton loader: a rig loads or is refused with a
// message, and a loaded rig plays each of its animations for a while.
#include "fuzz/FuzzSupport.h"
#include "platform/JsonReader.h"
#include "platform/anim/Skeleton.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::SetUp();
    nlohmann::json j;
    try {
        j = platform::JsonReader::Parse(fuzz_support::Text(data, size), "fuzz.json");
    } catch (const platform::DataError&) {
        return 0;
    }
    std::string error;
    auto rig = platform::SkeletonData::FromJson(j, &error, "fuzz.json");
    if (!rig) return 0;
    platform::SkeletonState state(rig);
    for (const auto& skin : rig->skins) state.SetSkin(skin.name);
    for (const auto& a : rig->animations) {
        state.SetAnimation(0, a.name, true);
        for (int i = 0; i < 5; ++i) {
            state.Update(0.1f);
            (void)state.ComputePose();
        }
    }
    return 0;
}
