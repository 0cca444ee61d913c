// libFuzzer entry for the template loader (chapters, scenes, prefabs): the
// input is one template file. It either fails the load with a TemplateError or
// DataError naming the file, or it is spawned and runs a few frames.
#include "app/App.h"
#include "fuzz/FuzzSupport.h"
#include "platform/JsonReader.h"
#include "platform/scene/Engine.h"
#include "platform/templates/Template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::SetUp();
    platform::Engine engine;
    app::AddGameModules(engine, true, nullptr);
    try {
        auto t = platform::Template::FromJson(
            "fuzz.json", platform::JsonReader::Parse(fuzz_support::Text(data, size), "fuzz.json"));
        platform::InstantiateAll(*t);
        for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);
    } catch (const platform::TemplateError&) {
    } catch (const platform::DataError&) {
    }
    return 0;
}
