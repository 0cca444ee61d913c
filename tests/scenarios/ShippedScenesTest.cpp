// Every shipped scene holds its own managers: loading it and starting play
// creates no singleton implicitly (which would mean a missing scene object or link).
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "app/App.h"
#include "core/LevelController.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/templates/Template.h"

namespace {

class ShippedScenes : public testing_support::EngineTest {};

TEST_F(ShippedScenes, LoadingEachSceneCreatesNoSingletonImplicitly) {
    std::vector<std::string> scenes;
    for (const auto& entry : std::filesystem::directory_iterator(platform::Files::AssetPath("scenes")))
        if (entry.path().extension() == ".json") scenes.push_back(entry.path().stem().string());
    ASSERT_FALSE(scenes.empty());
    for (const std::string& name : scenes) {
        SCOPED_TRACE(name);
        engine.reset();  // one engine at a time: the old one hands the current slot back first
        engine = std::make_unique<platform::Engine>();
        app::AddGameModules(*engine, true, nullptr);
        platform::LogCapture log;
        platform::InstantiateAll(*platform::Template::Load("scenes/" + name));
        if (auto* level = scene().FindFirst<LevelController>()) level->StartPlay();
        Frames(120);
        for (const auto& line : log.Lines())
            EXPECT_EQ(line.text.find("was created implicitly"), std::string::npos) << line.text;
    }
}

}  // namespace
