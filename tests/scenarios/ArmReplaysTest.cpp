// Each chapter's recorded input, played headless through the whole frame
// (replay, touch routing, physics, the game scene), reaches its end state.
#include <gtest/gtest.h>

#include <filesystem>

#include "ReplaySupport.h"
#include "app/GameSession.h"
#include "core/GameController.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/input/Input.h"
#include "platform/input/Replay.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "platform/templates/Template.h"

namespace {

struct Outcome {
    bool complete = false;
    bool restart = false;
    uint64_t frame = 0;
};

Outcome PlayReplay(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("longreach-arm-" + name);
    fs::create_directories(dir);
    platform::Files::SetDataDir(dir.string());
    platform::Prefs::Load();
    platform::Log::SetQuiet(true);

    Outcome out;
    {
        platform::Engine engine;
        platform::Replay replay;
        app::GameSession session;
        auto err = testing_support::StartReplay(engine, name, replay, session);
        EXPECT_FALSE(err) << *err;
        const uint64_t last = replay.LastFrame();
        for (uint64_t f = 0; f < last + 180; ++f) {
            engine.Frame(1.0f / 60.0f);
            GameController* gc = GameController::Instance();
            if (gc->isLevelComplete || gc->isRestartLevel) {
                out = {gc->isLevelComplete, gc->isRestartLevel, f};
                break;
            }
        }
    }
    platform::Log::SetQuiet(false);
    fs::remove_all(dir);
    return out;
}

struct Case {
    const char* replay;
    bool complete;
};

class ChapterReplay : public ::testing::TestWithParam<Case> {};

TEST_P(ChapterReplay, ReachesItsEndState) {
    const Case& c = GetParam();
    Outcome o = PlayReplay(c.replay);
    EXPECT_EQ(o.complete, c.complete) << c.replay << " ended at frame " << o.frame;
    EXPECT_EQ(o.restart, !c.complete) << c.replay << " ended at frame " << o.frame;
}

INSTANTIATE_TEST_SUITE_P(Chapters, ChapterReplay,
                         ::testing::Values(Case{"chapter01_win", true}, Case{"chapter02_win", true},
                                           Case{"chapter03_win", true}, Case{"chapter04_win", true},
                                           Case{"chapter05_win", true}, Case{"chapter06_win", true},
                                           Case{"chapter06_fail", false}, Case{"chapter07_win", true},
                                           Case{"chapter07_fail", false}, Case{"chapter08_win", true}),
                         [](const auto& info) { return std::string(info.param.replay); });

}  // namespace
