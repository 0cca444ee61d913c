// Golden screenshots of the screens a player meets, drawn by the software
// renderer at 270 x 480 with the chapter goldens' tolerance: the splash, the
// home screen, the settings panel, the fail screen and the complete screen,
// each reached by the game's own flow (recorded taps) on a fixed frame.
// LONGREACH_UPDATE_GOLDEN=1 rewrites them (look at them before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TestSupport.h"
#include "app/App.h"
#include "app/GameSession.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/input/Replay.h"
#include "platform/render/ImageDiff.h"
#include "platform/render/Png.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/Engine.h"
#include "platform/services/Services.h"

namespace {

constexpr int kWidth = 270, kHeight = 480;

struct Shot {
    const char* name;
    const char* replay;  // under data/replays/
    int frames;
    const char* screen;  // what the report calls the screen shown
};

// Each shot in a fresh engine with the test services (no reward ad ready), so
// nothing carries over from other tests.
class ScreenGolden : public testing_support::EngineTest, public ::testing::WithParamInterface<Shot> {
  protected:
    std::optional<platform::RgbaImage> Draw(const Shot& shot, std::string& screen, std::string& error) {
        platform::Log::SetQuiet(true);
        // The services the game ships with, as the binary runs them (the ad
        // network starts within the splash's wait).
        platform::Services::Reset();
        platform::Services::InstallLocal();
        std::optional<platform::RgbaImage> image;
        platform::Replay replay = platform::Replay::Load(
            platform::Files::AssetPath(std::string("replays/") + shot.replay + ".json"));
        app::AddGameModules(*engine, true, &replay);
        app::Options options;
        options.headless = true;
        options.chapter = replay.chapter;
        app::GameSession session;
        if (auto err = session.Start(options)) {
            error = *err;
        } else {
            Frames(shot.frames);
            screen = app::GameSession::Screen();
            image = platform::RenderModule::RenderImage(engine->GetScene(), kWidth, kHeight, &error);
        }
        platform::Log::SetQuiet(false);
        return image;
    }
};

TEST_P(ScreenGolden, MatchesTheCommittedPicture) {
    const Shot& shot = GetParam();
    const std::string golden = std::string(LONGREACH_FIXTURE_DIR) + "/golden/screen_" + shot.name + ".png";
    std::string error, screen;
    auto actual = Draw(shot, screen, error);
    ASSERT_TRUE(actual) << error;
    EXPECT_EQ(screen, shot.screen);

    const char* update = std::getenv("LONGREACH_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(platform::WritePng(golden, *actual, false, &error)) << error;
        GTEST_SKIP() << "rewrote " << golden;
    }
    auto expected = platform::ReadPng(golden, &error);
    ASSERT_TRUE(expected) << "no golden picture (run with LONGREACH_UPDATE_GOLDEN=1 to make it): " << error;
    platform::ImageDiff diff = platform::CompareImages(*expected, *actual, 8);
    if (!diff.sameSize || diff.FractionWithin() < 0.995) {
        std::filesystem::path out = std::filesystem::current_path() / "golden-actual";
        std::filesystem::create_directories(out);
        std::string path = (out / ("screen_" + std::string(shot.name) + ".png")).string();
        platform::WritePng(path, *actual, false, &error);
        ADD_FAILURE() << shot.name << " differs from " << golden << ": "
                      << 100.0 * (1.0 - diff.FractionWithin())
                      << " % of the pixels are off; the picture drawn is " << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenGolden,
                         ::testing::Values(Shot{"splash", "game/settings", 100, "splash"},
                                           Shot{"home", "game/settings", 730, "home"},
                                           Shot{"settings", "game/settings", 780, "settings"},
                                           Shot{"fail", "chapter06_fail", 520, "fail"},
                                           Shot{"complete", "game/win_next", 1470, "complete"}),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
