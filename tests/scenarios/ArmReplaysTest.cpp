// Each chapter's recorded input, played headless through the whole frame
// (replay, touch routing, physics, the game scene), reaches its end state.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "ReplaySupport.h"
#include "TestSupport.h"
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
    std::error_code ec;  // a sound cache worker may still be finishing a file in it
    fs::remove_all(dir, ec);
    return out;
}

enum class End { Complete, Failed, Playing };

struct Case {
    const char* replay;
    End end;
};
// Parameterised cases print as their names, not as byte dumps.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.replay;
}

class ChapterReplay : public testing_support::EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ChapterReplay, ReachesItsEndState) {
    const Case& c = GetParam();
    Outcome o = PlayReplay(c.replay);
    EXPECT_EQ(o.complete, c.end == End::Complete) << c.replay << " ended at frame " << o.frame;
    EXPECT_EQ(o.restart, c.end == End::Failed) << c.replay << " ended at frame " << o.frame;
}

// The *_win and *_fail replays play each chapter through; the others replay
// chains of gestures that once broke the game and now leave it playing.
INSTANTIATE_TEST_SUITE_P(
    Chapters, ChapterReplay,
    ::testing::Values(Case{"chapter01_win", End::Complete}, Case{"chapter02_win", End::Complete},
                      Case{"chapter03_win", End::Complete}, Case{"chapter04_win", End::Complete},
                      Case{"chapter05_win", End::Complete}, Case{"chapter06_win", End::Complete},
                      Case{"chapter06_fail", End::Failed}, Case{"chapter07_win", End::Complete},
                      Case{"chapter07_fail", End::Failed}, Case{"chapter08_win", End::Complete},
                      Case{"chapter01_goal_centre", End::Complete}, Case{"chapter02_regrab_up", End::Playing},
                      Case{"chapter04_tap_during_pull", End::Complete},
                      Case{"chapter05_blue_on_old_rest", End::Playing}),
    [](const auto& info) { return std::string(info.param.replay); });

}  // namespace
