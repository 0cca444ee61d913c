// What a window shows after frames drawn and shown only where they changed:
// the pixels the whole frame gives when drawn and shown again. Needs an X
// display whose OpenGL runs on the CPU; without a display the test runs
// itself again under xvfb-run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "TestSupport.h"
#include "app/WindowHost.h"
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
};

}  // namespace

TEST_F(PartialPresentTest, AfterFramesShownInPartTheWindowShowsTheWholeFrame) {
    if (!std::getenv("DISPLAY")) {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no display, no xvfb-run";
        const std::string out = dataDir + "/out.txt";
        const std::string cmd =
            "xvfb-run -a -s '-screen 0 1080x1920x24' /proc/" + std::to_string(::getpid()) +
            "/exe --gtest_filter=PartialPresentTest.AfterFramesShownInPartTheWindowShowsTheWholeFrame >" +
            out + " 2>&1";
        const int status = std::system(cmd.c_str());
        std::ifstream in(out);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
        if (text.find("[  SKIPPED ]") != std::string::npos) GTEST_SKIP() << text;
        return;
    }
    app::WindowHost host;
    if (auto error = host.Open("partial present")) GTEST_SKIP() << *error;
    if (!host.PresentsInPart()) GTEST_SKIP() << "this display's OpenGL does not run on the CPU";
    auto* module = engine->AddModule<platform::RenderModule>();
    host.Attach(*module);
    // A line that sways by a fraction of a pixel a frame, one dragged in
    // jumps across it, and one that stays.
    platform::LineRenderer* sway = AddLine({{-2, -3, 0}, {2, -2, 0}}, {0.9f, 0.3f, 0.3f, 1}, 2);
    platform::LineRenderer* drag = AddLine({{0, 0, 0}, {1, 3, 0}}, {0.2f, 0.4f, 0.9f, 0.8f}, 3);
    AddLine({{-3, 2, 0}, {3, 2.5f, 0}}, {0.3f, 0.7f, 0.3f, 1}, 1);
    int partial = 0;
    for (int i = 0; i < 60; ++i) {
        host.PollEvents(engine->GetScene());
        sway->points[1].y += 0.004f;
        if (i % 7 == 0) drag->points[1] = {-2.5f + 0.1f * i, 3 - 0.08f * i, 0};
        engine->Frame(1.0f / 60);
        if (module->Rendered() && module->RenderedPart()) ++partial;
        host.Present();
    }
    ASSERT_GT(partial, 10) << "frames drawn and shown in part";
    int width = 0, height = 0;
    const std::vector<uint32_t> shown = WindowPixels(host.Window(), width, height);
    ASSERT_FALSE(shown.empty());
    // The same picture drawn and shown whole.
    module->Invalidate();
    engine->Frame(1.0f / 60);
    ASSERT_TRUE(module->Rendered());
    ASSERT_FALSE(module->RenderedPart());
    host.Present();
    const std::vector<uint32_t> whole = WindowPixels(host.Window(), width, height);
    ASSERT_EQ(whole.size(), shown.size());
    int differing = 0;
    for (size_t i = 0; i < whole.size(); ++i) differing += whole[i] != shown[i];
    EXPECT_EQ(differing, 0) << "of " << width << " x " << height << " pixels";
}
