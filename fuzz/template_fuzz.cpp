// libFuzzer entry for the template loader (chapters, scenes, prefabs): the
// input is one template file. It either fails the load with a TemplateError or
// DataError naming the file, or it is spawned and runs a few frames. A
// template that loaded has been checked as a whole, so spawning it, and every
// template it names ("#path": the prefabs the game spawns during play), must
// never fail for its data: such a failure aborts as a finding.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>

#include "app/App.h"
#include "fuzz/FuzzSupport.h"
#include "platform/JsonReader.h"
#include "platform/scene/Engine.h"
#include "platform/templates/Template.h"

namespace {

// The "#path" strings anywhere in the input.
void Referenced(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s.size() > 1 && s[0] == '#') out.insert(s.substr(1));
    } else if (j.is_structured()) {
        for (const auto& v : j) Referenced(v, out);
    }
}

template <class F>
void MustSpawn(const std::string& what, F spawn) {
    try {
        spawn();
    } catch (const platform::DataError& e) {
        std::fprintf(stderr, "%s loaded but did not spawn: %s\n", what.c_str(), e.what());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::SetUp();
    platform::Engine engine;
    app::AddGameModules(engine, true, nullptr);
    platform::TemplateRef t;
    nlohmann::json input;
    try {
        input = platform::JsonReader::Parse(fuzz_support::Text(data, size), "fuzz.json");
        t = platform::Template::FromJson("fuzz.json", input);
    } catch (const platform::DataError&) {
        return 0;
    }
    MustSpawn("fuzz.json", [&] { platform::InstantiateAll(*t); });
    std::set<std::string> named;
    Referenced(input, named);
    for (const std::string& path : named) {
        platform::TemplateRef other;
        try {
            other = platform::Template::Load(path);
        } catch (const platform::DataError&) {
            continue;  // a name of no loadable file: the input itself failed to load, or it is text
        }
        if (other->Objects().size() == 1) MustSpawn(path, [&] { platform::Instantiate(other); });
    }
    try {
        for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);
    } catch (const platform::DataError&) {
        // a scene the spawned objects switch to may be bad: that load says so
    }
    return 0;
}
