// What a window shows after frames drawn and shown only where they changed:
// the pixels the whole frame gives when drawn and shown again. Needs an X
// display whose OpenGL runs on the CPU; without a display the test runs
// itself again under xvfb-run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "TestSupport.h"
#include "app/WindowHost.h"
#include "platform/Screen.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/GameObject.h"
// Last: X11's headers define macros (None, Bool...) that clash with names above.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace {

// The window's pixels as the X server has them (0xRRGGBB).
std::vector<uint32_t> WindowPixels(SDL_Window* window, int& width, int& height) {
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return {};
    Display* display = wm.info.x11.display;
    XSync(display, False);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, wm.info.x11.window, &attributes);
    width = attributes.width;
    height = attributes.height;
    XImage* image = XGetImage(display, wm.info.x11.window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

class PartialPresentTest : public testing_support::EngineTest {
  protected:
    platform::LineRenderer* AddLine(std::vector<glm::vec3> points, platform::Color color, int order) {
        auto* line = engine->GetScene().CreateObject("Line")->AddComponent<platform::LineRenderer>();
        line->points = std::move(points);
        line->width = 0.4f;
        line->color = color;
        line->sortingOrder = order;
        return line;
    }

    // Without a display, runs this test again under xvfb-run; true when it did
    // (the outcome is then this test's).
    bool RanUnderXvfb() {
        if (std::getenv("DISPLAY")) return false;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
            skipped = "no display, no xvfb-run";
            return true;
        }
        const std::string out = dataDir + "/out.txt";
        const std::string cmd =
            "xvfb-run -a -s '-screen 0 1080x1920x24' /proc/" + std::to_string(::getpid()) +
            "/exe --gtest_filter=" + info->test_suite_name() + "." + info->name() + " >" + out + " 2>&1";
        const int status = std::system(cmd.c_str());
        std::ifstream in(out);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
        if (text.find("[  SKIPPED ]") != std::string::npos) skipped = text;
        return true;
    }

    // Opens the window in the partial-present mode with three lines on it;
    // a reason to skip when this display cannot.
    std::optional<std::string> OpenWindow() {
        if (auto error = host.Open("partial present")) return *error;
        if (!host.PresentsInPart()) return std::string("this display's OpenGL does not run on the CPU");
        module = engine->AddModule<platform::RenderModule>();
        host.Attach(*module);
        // A line that sways by a fraction of a pixel a frame, one dragged in
        // jumps across it, and one that stays.
        sway = AddLine({{-2, -3, 0}, {2, -2, 0}}, {0.9f, 0.3f, 0.3f, 1}, 2);
        drag = AddLine({{0, 0, 0}, {1, 3, 0}}, {0.2f, 0.4f, 0.9f, 0.8f}, 3);
        AddLine({{-3, 2, 0}, {3, 2.5f, 0}}, {0.3f, 0.7f, 0.3f, 1}, 1);
        return std::nullopt;
    }

    // Plays frames that move the lines a little; returns how many were shown
    // in part. The last one jumps the dragged line, so it is drawn: a sway
    // too small to show yet would leave the window a fraction of a pixel
    // behind a frame drawn whole.
    int PlayFrames(int frames) {
        int partial = 0;
        for (int i = 0; i < frames; ++i) {
            host.PollEvents(engine->GetScene());
            sway->points[1].y += 0.004f;
            if (i % 7 == 0 || i == frames - 1)
                drag->points[1] = {-2.5f + 0.1f * (i % 60), 3 - 0.08f * (i % 60), 0};
            engine->Frame(1.0f / 60);
            if (module->Rendered() && module->RenderedPart()) ++partial;
            host.Present();
        }
        return partial;
    }

    // Pixels of the window that differ from the same frame drawn and shown
    // whole (a failure names where); also checks the window is as large as the frame.
    int DifferingFromAWholePresent(const std::string& when) {
        int width = 0, height = 0;
        const std::vector<uint32_t> shown = WindowPixels(host.Window(), width, height);
        EXPECT_FALSE(shown.empty()) << when;
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(SDL_GetRenderer(host.Window()), &outW, &outH);
        EXPECT_EQ(outW, width) << when;
        EXPECT_EQ(outH, height) << when;
        module->Invalidate();
        engine->Frame(1.0f / 60);
        EXPECT_TRUE(module->Rendered()) << when;
        EXPECT_FALSE(module->RenderedPart()) << when;
        host.Present();
        const std::vector<uint32_t> whole = WindowPixels(host.Window(), width, height);
        EXPECT_EQ(whole.size(), shown.size()) << when;
        int differing = 0;
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
        for (size_t i = 0; i < std::min(whole.size(), shown.size()); ++i)
            if (whole[i] != shown[i]) {
                ++differing;
                const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        if (differing)
            ADD_FAILURE() << when << ": " << differing << " pixels differ, within (" << x0 << ", " << y0
                          << ") .. (" << x1 << ", " << y1 << ") of " << width << " x " << height;
        return differing;
    }

    std::string skipped;
    app::WindowHost host;
    platform::RenderModule* module = nullptr;
    platform::LineRenderer* sway = nullptr;
    platform::LineRenderer* drag = nullptr;
};

}  // namespace

TEST_F(PartialPresentTest, AfterFramesShownInPartTheWindowShowsTheWholeFrame) {
    if (RanUnderXvfb()) {
        if (!skipped.empty()) GTEST_SKIP() << skipped;
        return;
    }
    if (auto why = OpenWindow()) GTEST_SKIP() << *why;
    ASSERT_GT(PlayFrames(60), 10) << "frames drawn and shown in part";
    DifferingFromAWholePresent("after the frames");
}

// Growing the window, shrinking it and toggling fullscreen (F11) each leave
// the window showing the whole frame at its new size, and partial presents
// resume after.
TEST_F(PartialPresentTest, ResizingAndFullscreenShowTheWholeFrameAtTheNewSize) {
    if (RanUnderXvfb()) {
        if (!skipped.empty()) GTEST_SKIP() << skipped;
        return;
    }
    if (auto why = OpenWindow()) GTEST_SKIP() << *why;
    PlayFrames(20);
    auto pressF11 = [] {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_F11;
        key.key.keysym.scancode = SDL_SCANCODE_F11;
        SDL_PushEvent(&key);
    };
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"grown", [&] { SDL_SetWindowSize(host.Window(), 720, 1280); }},
        {"grown again at once", [&] { SDL_SetWindowSize(host.Window(), 760, 1350); }},
        {"shrunk", [&] { SDL_SetWindowSize(host.Window(), 360, 640); }},
        {"fullscreen", pressF11},
        {"out of fullscreen", pressF11},
        {"a banner's strip", [] { platform::Screen::bottomInset = 60; }},
        {"no banner", [] { platform::Screen::bottomInset = 0; }},
    };
    for (const Step& step : steps) {
        step.act();
        // The first frames after the change, then more that move only a little.
        for (int frames : {1, 2, 30}) {
            const int partial = PlayFrames(frames);
            if (frames == 30) {
                EXPECT_GT(partial, 5) << step.name << ": partial presents resume";
            }
            DifferingFromAWholePresent(std::string(step.name) + ", after " + std::to_string(frames) +
                                       " frames");
        }
        if (std::string(step.name) == "fullscreen") {
            // Xvfb has no window manager: the window covers the display itself.
            int w = 0, h = 0;
            SDL_GetWindowSize(host.Window(), &w, &h);
            SDL_Rect display{};
            SDL_GetDisplayBounds(0, &display);
            EXPECT_TRUE(host.Fullscreen());
            EXPECT_EQ(w, display.w);
            EXPECT_EQ(h, display.h);
        }
    }
}
