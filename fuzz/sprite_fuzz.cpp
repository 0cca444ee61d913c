// libFuzzer entry for the sprite loader: a sprite file loads or is refused with
// a message, and every sprite it holds is drawn into triangles.
#include "fuzz/FuzzSupport.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/Tessellate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::SetUp();
    platform::SpriteLibrary lib;
    std::string error;
    if (!lib.LoadJson(std::string(fuzz_support::Text(data, size)), "fuzz.json", &error)) return 0;
    platform::DrawList list;
    for (const std::string& name : lib.Names()) lib.AppendSprite(list, name, platform::Affine2{});
    return 0;
}
