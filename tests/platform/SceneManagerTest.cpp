// Scene switches by name, asynchronous loads with held activation, delayed calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "core/ActionHelper.h"
#include "platform/templates/SceneManager.h"

using namespace platform;

// Writes three small scene files into an asset tree under the fixture's data directory and
// switches between them frame by frame. SetUp points Files at that tree and TearDown puts the old
// directory back; both clear the template cache, so that no template cached under one directory is
// used under the other. SwitchNow sets the starting scene at once, while the other loads take
// effect only as Frames advances.
class SceneManagerTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        // The base class goes first because dataDir is needed on the next line.
        EngineTest::SetUp();
        assets = dataDir + "/assets";
        std::filesystem::create_directories(assets + "/scenes");
        std::ofstream(assets + "/scenes/First.json") << R"({"objects": [{"name": "A"}, {"name": "Keeper"}]})";
        std::ofstream(assets + "/scenes/Second.json") << R"({"objects": [{"name": "B"}]})";
        std::ofstream(assets + "/scenes/Broken.json")
            << R"({"objects": [{"name": "C", "components": [{"type": "Nope"}]}]})";
        oldAssets = Files::AssetDir();
        Files::SetAssetDir(assets);
        Template::ClearCache();
    }
    void TearDown() override {
        Files::SetAssetDir(oldAssets);
        Template::ClearCache();
        EngineTest::TearDown();
    }
    std::string assets, oldAssets;
};

TEST_F(SceneManagerTest, SwitchReplacesTheSceneAtTheNextFrameAndKeepsPersistentObjects) {
    SceneManager::SwitchNow("First");
    scene().FindByName("Keeper")->DontDestroyOnLoad();
    SceneManager::LoadScene("Second");
    EXPECT_NE(scene().FindByName("A"), nullptr);  // not yet
    Frames(1);
    EXPECT_EQ(scene().FindByName("A"), nullptr);
    EXPECT_NE(scene().FindByName("B"), nullptr);
    EXPECT_NE(scene().FindByName("Keeper"), nullptr);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
    // Both errors come out of the call itself, not at the next frame.
    EXPECT_THROW(SceneManager::LoadScene("Broken"), TemplateError);
    EXPECT_THROW(SceneManager::LoadScene("Missing"), TemplateError);
}

TEST_F(SceneManagerTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    SceneManager::SwitchNow("First");
    auto op = SceneManager::LoadSceneAsync("Second");
    op->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(op->progress, 0.0f);
    // Five frames finish the loading, yet progress stops at 0.9 and the old scene stays.
    Frames(5);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(scene().FindByName("A"), nullptr);
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_NE(scene().FindByName("B"), nullptr);

    LogCapture cap;
    auto bad = SceneManager::LoadSceneAsync("Broken");
    Frames(2);
    // A failed load also ends with isDone true, so only the error text tells it from a success.
    EXPECT_TRUE(bad->isDone);
    EXPECT_NE(bad->error.find("unknown component type \"Nope\""), std::string::npos);
    EXPECT_NE(scene().FindByName("B"), nullptr);  // the running scene stays
}

TEST_F(SceneManagerTest, StartActionRunsAfterItsDelayAndSurvivesASceneSwitch) {
    SceneManager::SwitchNow("First");
    int runs = 0;
    ActionHelper::StartAction([&] { ++runs; }, 0.5f);
    ActionHelper::StartAction(nullptr, 0.1f);  // no action: nothing happens
    SceneManager::LoadScene("Second");
    // The counts fit 60 frames a second: 29 frames make about 0.483 s, and the 30th reaches 0.5 s.
    Frames(29);
    EXPECT_EQ(runs, 0);
    Frames(1);
    EXPECT_EQ(runs, 1);
}
