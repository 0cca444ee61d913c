// Window tests need an X display. Without one, a test runs itself again in
// this process's binary under xvfb-run and takes that run's verdict.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

enum class Display { Here, RanElsewhere, None };

// Display::Here: go on. Display::RanElsewhere: the test ran under xvfb-run and
// its failures were reported here; why holds its output when it skipped.
// Display::None: no display and no xvfb-run. scratchDir takes the run's output.
inline Display UnderXvfb(const std::string& scratchDir, std::string& why) {
    if (std::getenv("DISPLAY")) return Display::Here;
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
        why = "no display, no xvfb-run";
        return Display::None;
    }
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string out = scratchDir + "/xvfb-out.txt";
    const std::string cmd = "xvfb-run -a -s '-screen 0 1080x1920x24' /proc/" + std::to_string(::getpid()) +
                            "/exe --gtest_filter=" + info->test_suite_name() + "." + info->name() + " >" +
                            out + " 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    if (text.find("[  SKIPPED ]") != std::string::npos) why = text;
    return Display::RanElsewhere;
}

}  // namespace testing_support

// The first line of a window test.
#define LR_NEEDS_DISPLAY(scratchDir)                                                         \
    do {                                                                                     \
        std::string why_;                                                                    \
        const auto where_ = testing_support::UnderXvfb(scratchDir, why_);                    \
        if (where_ != testing_support::Display::Here && !why_.empty()) GTEST_SKIP() << why_; \
        if (where_ != testing_support::Display::Here) return;                                \
    } while (0)
