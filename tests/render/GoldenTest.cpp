// Golden screenshots: three chapters drawn by the software renderer at a
// quarter of the portrait size (270 x 480), each stopped on the frame its
// recorded input lets go, so the arm is stretched across the level, and
// compared with the pictures in tests/fixtures/golden/.
//
// Tolerance: a picture matches when at least 99.5 % of its pixels are within
// 8 levels in every colour channel. Small changes of tessellation or blending
// move edge pixels only; a missing, moved or recoloured object fails.
//
// On a mismatch the picture drawn is written to golden-actual/ in the test's
// working directory (the build directory under ctest) and named in the
// failure. LONGREACH_UPDATE_GOLDEN=1 rewrites the goldens instead (look at
// them before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "ReplaySupport.h"
#include "TestSupport.h"
#include "app/GameSession.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/input/Input.h"
#include "platform/input/Replay.h"
#include "platform/physics/Physics.h"
#include "platform/render/ImageDiff.h"
#include "platform/render/Png.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/Engine.h"

namespace {

constexpr int kWidth = 270, kHeight = 480;
constexpr int kChannelTolerance = 8;
constexpr double kMinFractionWithin = 0.995;

// The chapter of `replayName` played up to (not including) its release.
std::optional<platform::RgbaImage> DrawChapter(const std::string& replayName, std::string& error) {
    std::string dir = testing_support::MakeTempDir("golden-" + replayName);
    platform::Files::SetDataDir(dir);
    platform::Prefs::Reset();
    platform::Random::Seed(1234);
    platform::Log::SetQuiet(true);
    std::optional<platform::RgbaImage> image;
    {
        platform::Engine engine;
        platform::Replay replay;
        app::GameSession session;
        if (auto err = testing_support::StartReplay(engine, replayName, replay, session)) {
            error = *err;
        } else {
            for (uint64_t f = 0; f < replay.LastFrame(); ++f) engine.Frame(1.0f / 60.0f);
            image = platform::RenderModule::RenderImage(engine.GetScene(), kWidth, kHeight, &error);
        }
    }
    platform::Log::SetQuiet(false);
    platform::Prefs::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return image;
}

class GoldenScreenshot : public testing_support::EngineTest,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(GoldenScreenshot, MatchesTheCommittedPicture) {
    const std::string name = GetParam();
    const std::string golden = std::string(LONGREACH_FIXTURE_DIR) + "/golden/" + name + ".png";
    std::string error;
    auto actual = DrawChapter(name, error);
    ASSERT_TRUE(actual) << error;
    ASSERT_EQ(actual->width, kWidth);
    ASSERT_EQ(actual->height, kHeight);

    const char* update = std::getenv("LONGREACH_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(platform::WritePng(golden, *actual, false, &error)) << error;
        GTEST_SKIP() << "rewrote " << golden;
    }

    auto expected = platform::ReadPng(golden, &error);
    ASSERT_TRUE(expected) << "no golden picture (run with LONGREACH_UPDATE_GOLDEN=1 to make it): " << error;
    platform::ImageDiff diff = platform::CompareImages(*expected, *actual, kChannelTolerance);
    const bool match = diff.sameSize && diff.FractionWithin() >= kMinFractionWithin;
    if (!match) {
        std::filesystem::path out = std::filesystem::current_path() / "golden-actual";
        std::filesystem::create_directories(out);
        std::string path = (out / (name + ".png")).string();
        std::string writeError;
        bool written = platform::WritePng(path, *actual, false, &writeError);
        ADD_FAILURE() << name << " differs from " << golden << ": " << 100.0 * (1.0 - diff.FractionWithin())
                      << " % of the pixels are off by more than " << kChannelTolerance
                      << " (largest difference " << diff.maxChannelDiff << ", mean " << diff.meanAbsDiff
                      << ", same size: " << diff.sameSize << "); "
                      << (written ? "the picture drawn is " + path
                                  : "the picture drawn could not be saved: " + writeError);
    }
}

INSTANTIATE_TEST_SUITE_P(Chapters, GoldenScreenshot,
                         ::testing::Values("chapter01_win", "chapter03_win", "chapter06_win"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The comparison itself: a tolerance band, a real change, and a size mismatch.
TEST(ImageDiff, CountsPixelsBeyondTheToleranceAndRefusesOtherSizes) {
    platform::RgbaImage a(10, 10);
    for (size_t i = 0; i < a.pixels.size(); ++i) a.pixels[i] = 100;
    platform::RgbaImage b = a;
    b.At(0, 0)[0] = 108;  // within 8
    b.At(1, 0)[2] = 91;   // 9 off
    b.At(2, 0)[3] = 0;    // alpha is not compared
    platform::ImageDiff d = platform::CompareImages(a, b, 8);
    EXPECT_TRUE(d.sameSize);
    EXPECT_EQ(d.outside, 1);
    EXPECT_EQ(d.maxChannelDiff, 9);
    EXPECT_DOUBLE_EQ(d.FractionWithin(), 0.99);
    EXPECT_NEAR(d.meanAbsDiff, 17.0 / 300.0, 1e-12);

    EXPECT_FALSE(platform::CompareImages(a, platform::RgbaImage(10, 9), 8).sameSize);
}

}  // namespace
