// The render module: what the scene turns into in the draw list, the
// --screenshot file of a headless run, and a run in a real window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "TestSupport.h"
#include "platform/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Png.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SdlBackend.h"
#include "platform/scene/GameObject.h"

namespace {

// Runs the game binary through the shell and waits for it. The result is the exit code, or -1 when
// the shell itself did not end normally. args and dir go into the command line unquoted, so a path
// in them must hold no spaces.
int RunBinary(const std::string& args, const std::string& dir) {
    // The order of the redirects matters: stdout goes to the file first, and 2>&1 then sends
    // stderr to the same place, so Output sees the error messages too.
    std::string cmd =
        std::string(LONGREACH_TEST_BINARY) + " " + args + " --data-dir " + dir + " >" + dir + "/out.txt 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A missing out.txt gives an empty string, as the stream then ends at once, so a failure message
// can be put together even when the run wrote nothing.
std::string Output(const std::string& dir) {
    std::ifstream in(dir + "/out.txt");
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The shell only looks the name up, so the program itself is not started.
bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

class RenderModuleTest : public testing_support::EngineTest {
  protected:
    // The colour set here is the mark by which Polylines finds these lines again, so the two must
    // change together.
    platform::LineRenderer* AddLine(std::vector<glm::vec3> points, bool enabled = true) {
        auto* o = engine->GetScene().CreateObject("Arm");
        auto* line = o->AddComponent<platform::LineRenderer>();
        line->points = std::move(points);
        line->width = 0.3f;
        line->numCornerVertices = 4;
        line->numCapVertices = 6;
        line->color = {0.2f, 0.4f, 0.9f, 1.0f};
        line->sortingOrder = 4;
        line->SetEnabled(enabled);
        return line;
    }
    // The pointers lead into the list, so it has to outlive the result. Shape and exact colour are
    // both compared, which leaves out polylines that come from anything else in the scene.
    std::vector<const platform::DrawItem*> Polylines(const platform::DrawList& list) {
        std::vector<const platform::DrawItem*> out;
        for (const auto& item : list.Items())
            if (std::holds_alternative<platform::PolylineShape>(item.shape) &&
                item.color == platform::Color(0.2f, 0.4f, 0.9f, 1.0f))
                out.push_back(&item);
        return out;
    }
};

}  // namespace

TEST_F(RenderModuleTest, ArmLineBecomesAPolylineWithItsPointsWidthAndRounding) {
    auto* camObject = engine->GetScene().CreateObject("Main Camera");
    camObject->tag = "MainCamera";
    camObject->transform.SetPosition({1.5f, -2.0f, -10.0f});
    camObject->AddComponent<platform::Camera>()->orthographicSize = 9.6f;
    AddLine({{0, -6, 0}, {3, -4, 0}, {3, -1, 0}});
    AddLine({{5, 5, 0}});                      // one point: nothing to draw
    AddLine({{-1, -1, 0}, {1, 1, 0}}, false);  // disabled
    engine->Frame(1.0f / 60.0f);

    platform::DrawList list;
    // The list is built straight from the scene, with no module added and no backend attached, so
    // the conversion is tested apart from drawing.
    platform::RenderModule::BuildList(engine->GetScene(), list, 1080, 1920);
    EXPECT_FLOAT_EQ(list.camera.orthoSize, 9.6f);
    // The camera's z of -10 has no part in the flat draw list.
    EXPECT_EQ(list.camera.center, glm::vec2(1.5f, -2.0f));

    auto lines = Polylines(list);
    // Of the three lines added, the one-point line and the disabled one are dropped.
    ASSERT_EQ(lines.size(), 1u);
    const auto& shape = std::get<platform::PolylineShape>(lines[0]->shape);
    EXPECT_EQ(shape.points, (std::vector<glm::vec2>{{0, -6}, {3, -4}, {3, -1}}));
    EXPECT_FLOAT_EQ(shape.width, 0.3f);
    EXPECT_EQ(shape.cornerVertices, 4);
    EXPECT_EQ(shape.capVertices, 6);
    EXPECT_FALSE(shape.closed);
    EXPECT_EQ(lines[0]->space, platform::Space::World);
    EXPECT_EQ(lines[0]->order, 4);
}

TEST_F(RenderModuleTest, DrawWithoutABackendBuildsNothing) {
    AddLine({{0, 0, 0}, {1, 1, 0}});
    // No AttachBackend follows, so the list stays empty although the scene holds a line that could
    // be drawn.
    auto* module = engine->AddModule<platform::RenderModule>();
    engine->Frame(1.0f / 60.0f);
    EXPECT_EQ(module->LastList().Size(), 0u);
}

TEST_F(RenderModuleTest, AnUnchangedFrameIsNotRenderedAgain) {
    platform::SoftwareTarget target(108, 192);
    ASSERT_TRUE(target.Valid()) << target.Error();
    platform::LineRenderer* line = AddLine({{0, 0, 0}, {1, 1, 0}});
    auto* module = engine->AddModule<platform::RenderModule>();
    module->AttachBackend(target.Backend());
    std::vector<bool> rendered;
    // Rendered() tells about the latest frame, so it is read right after each one.
    auto frame = [&] {
        engine->Frame(1.0f / 60.0f);
        rendered.push_back(module->Rendered());
    };
    frame();  // the first picture
    frame();  // the same
    frame();
    line->points[1] = {1, 2, 0};
    frame();  // moved
    frame();
    module->Invalidate();  // the window was exposed
    frame();
    frame();
    // Seven frames in order: the first picture, two skipped, the moved point, one skipped, the
    // redraw asked for by Invalidate, one skipped. Both causes of a redraw last for a single
    // frame.
    EXPECT_EQ(rendered, (std::vector<bool>{true, false, false, true, false, true, false}));
    // The last frame was not rendered, yet its list still holds the line, since the list is needed
    // to find out whether anything changed.
    EXPECT_EQ(Polylines(module->LastList()).size(), 1u) << "the list is built every frame";
}

TEST_F(RenderModuleTest, AMoveTooSmallToShowWaitsTillItShowsAndARealMoveIsDrawnEveryFrame) {
    // target keeps its picture between frames and gets partial redraws through the module, while
    // whole draws the same list from scratch as the reference.
    platform::SoftwareTarget target(108, 192), whole(108, 192);
    ASSERT_TRUE(target.Valid()) << target.Error();
    target.Backend()->SetKeepsFrame(true);  // as the window's frame: only changes are drawn again
    platform::LineRenderer* line = AddLine({{0, 0, 0}, {1, 1, 0}});
    auto* module = engine->AddModule<platform::RenderModule>();
    module->AttachBackend(target.Backend());
    // 192 pixels over 10 units are 19.2 pixels a unit, so one pixel is about 0.052 units.
    const float pixel = 1.0f / (192 / 10.0f);  // world units per pixel (no camera: 10 units high)
    // Moves the end of the line before each frame, so entry i tells whether step i was drawn. The
    // point is not put back, so each call goes on from where the last one stopped.
    auto frames = [&](int n, float pixelsAFrame) {
        std::vector<bool> rendered;
        for (int i = 0; i < n; ++i) {
            line->points[1].x += pixelsAFrame * pixel;
            engine->Frame(1.0f / 60.0f);
            rendered.push_back(module->Rendered());
        }
        return rendered;
    };
    // Counts the pixels in which the kept picture differs from a full redraw. The flush makes SDL
    // carry out its queued drawing before the pixels are read. Call it only after a drawn frame:
    // after a skipped one the list is already ahead of the picture.
    auto showsTheLastList = [&] {
        SDL_RenderFlush(target.Renderer());
        whole.Render(module->LastList());
        int differing = 0;
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 108; ++x) differing += target.Pixel(x, y) != whole.Pixel(x, y);
        return differing;
    };
    // Uses up the first picture, which is drawn even without a move, so that the runs below start
    // from a drawn state.
    frames(1, 0);
    // An idle sway of 0.15 px a frame shows once it has added up to half a pixel.
    EXPECT_EQ(frames(8, 0.15f), (std::vector<bool>{false, false, false, true, false, false, false, true}));
    // Three steps make 0.45 px and are held back, the fourth makes 0.6 px and is drawn. Counting
    // starts again from there, so the eighth step is drawn too and the pictures can be compared
    // here.
    EXPECT_EQ(showsTheLastList(), 0) << "the part redrawn after skipped frames leaves nothing behind";
    // Back and forth under half a pixel: never drawn.
    std::vector<bool> jitter;
    // The end swings between 0.3 px and 0 from where it was last drawn. The distance from the
    // drawn place counts, not the sum of the steps, which would reach 0.6 px on the second frame.
    for (float d : {0.3f, -0.3f, 0.3f, -0.3f}) jitter.push_back(frames(1, d)[0]);
    EXPECT_EQ(jitter, (std::vector<bool>{false, false, false, false}));
    // A drag: every frame, however small the step beyond half a pixel.
    EXPECT_EQ(frames(10, 0.6f), std::vector<bool>(10, true));
    // Ten steps of 4 px take the line back 40 px across places where it was drawn before, so the
    // comparison below would find anything not wiped.
    EXPECT_EQ(frames(10, -4.0f), std::vector<bool>(10, true));
    EXPECT_EQ(showsTheLastList(), 0);
}

TEST(RenderModuleRun, HeadlessScreenshotIsAFullSizePictureOfTheLevel) {
    std::string dir = testing_support::MakeTempDir("render-shot");
    std::string png = dir + "/shot.png";
    // Stopped mid-drag, so the arm is stretched across the level.
    int code = RunBinary("--headless --replay " LONGREACH_SOURCE_DATA_DIR
                         "/replays/chapter02_win.json --frames 110 --screenshot " +
                             png,
                         dir);
    ASSERT_EQ(code, 0) << Output(dir);
    std::string error;
    auto image = platform::ReadPng(png, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 1080);
    EXPECT_EQ(image->height, 1920);
    // Every 16th pixel both ways gives 68 x 120 samples, packed as RGB without alpha. A blank
    // picture, or one with little but a background, would not reach nine colours.
    std::set<uint32_t> colours;
    for (int y = 0; y < image->height; y += 16)
        for (int x = 0; x < image->width; x += 16) {
            const uint8_t* p = image->At(x, y);
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    EXPECT_GT(colours.size(), 8u);
}

TEST(RenderModuleRun, ScreenshotIntoAMissingFolderFailsWithAReason) {
    // The folder itself exists, so out.txt can be written; only the folders below it are missing.
    std::string dir = testing_support::MakeTempDir("render-shot-bad");
    int code =
        RunBinary("--headless --frames 2 --chapter 0 --screenshot " + dir + "/no/such/dir/shot.png", dir);
    EXPECT_EQ(code, 2);
    EXPECT_NE(Output(dir).find("screenshot could not be saved"), std::string::npos) << Output(dir);
}

TEST(RenderModuleRun, WindowRunPlaysAReplayToItsExpectedEnd) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    std::string dir = testing_support::MakeTempDir("render-window");
    // The replay's last event is at frame 105; the hand needs a moment more to reach the goal.
    std::string cmd = std::string("xvfb-run -a ") + LONGREACH_TEST_BINARY + " --frames 300 --replay " +
                      LONGREACH_SOURCE_DATA_DIR "/replays/chapter01_win.json --report " + dir +
                      "/r.json --data-dir " + dir + " >" + dir + "/out.txt 2>&1";
    // RunBinary does not fit here, as xvfb-run has to stand in front of the binary. Its -a option
    // picks a free display number, so a server already running does not get in the way.
    int status = std::system(cmd.c_str());
    // WEXITSTATUS has a meaning only after a normal exit, so this check must come first.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << Output(dir);
    std::ifstream in(dir + "/r.json");
    auto report = nlohmann::json::parse(in);
    EXPECT_EQ(report["expectMet"], true) << report.dump();
    EXPECT_EQ(report["frames"], 300);
}

TEST(RenderModuleRun, WindowRunWithoutADisplayExitsWithTwo) {
    std::string dir = testing_support::MakeTempDir("render-nodisplay");
    // The variables are removed so that the binary cannot take over a display or a chosen video
    // driver from the shell that runs the tests.
    std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") +
                      LONGREACH_TEST_BINARY + " --frames 5 --data-dir " + dir + " >" + dir + "/out.txt 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(Output(dir).find("longreach: no display available; use --headless"), std::string::npos)
        << Output(dir);
}
