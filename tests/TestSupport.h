// Shared set-up for tests: the base fixture EngineTest (a fresh engine, a
// private data directory, captured logs) and small helpers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ServiceFakes.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/ProgressNotice.h"
#include "platform/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "platform/services/Settings.h"

namespace testing_support {

// The temporary directories a test process made, removed when it exits (by
// the process that made them, not by a forked child), unless
// LONGREACH_KEEP_TEST_DIRS is set for a look afterwards.
class TempDirs {
  public:
    static TempDirs& Get() {
        static TempDirs dirs;
        return dirs;
    }
    // A number for the next directory's name, unique in this process.
    int NextNumber() { return next_++; }
    void Add(const std::filesystem::path& p) { paths_.push_back(p); }
    ~TempDirs() {
        const char* keep = std::getenv("LONGREACH_KEEP_TEST_DIRS");
        if (::getpid() != owner_ || (keep && *keep)) return;
        std::error_code ec;
        for (const auto& p : paths_) std::filesystem::remove_all(p, ec);
    }

  private:
    pid_t owner_ = ::getpid();
    int next_ = 0;
    std::vector<std::filesystem::path> paths_;
};

// A table case's description as its name in test listings: spaces become
// underscores, so ctest can filter by it.
inline void PrintCaseName(const char* what, std::ostream* os) {
    for (const char* p = what; *p; ++p) *os << (*p == ' ' ? '_' : *p);
}

inline std::string MakeTempDir(std::string tag) {
    std::replace(tag.begin(), tag.end(), '/', '_');  // parameterised test names hold slashes
    auto base =
        std::filesystem::temp_directory_path() / ("longreach-test-" + tag + "-" + std::to_string(::getpid()) +
                                                  "-" + std::to_string(TempDirs::Get().NextNumber()));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    TempDirs::Get().Add(base);
    return base.string();
}

// One row of a table of unusable inputs: what it is, its text, and the
// problem its error must name.
struct BadText {
    const char* name;
    std::string text;
    const char* problem;
};

// The one base fixture of the tests: a fresh engine (the current one), a
// private data directory, clean preferences, settings and service fakes, a
// seeded random source, no pointer state and the physics defaults. Every log
// line is captured, so a passing test prints nothing; a failing one prints
// the lines it logged. Everything is ready in the constructor, so a derived
// fixture may add modules and objects in its own constructor or SetUp.
class EngineTest : public ::testing::Test {
  protected:
    EngineTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir = MakeTempDir(info ? std::string(info->test_suite_name()) + "." + info->name() : "test");
        logs.emplace();
        platform::Files::SetDataDir(dataDir);
        platform::Prefs::Reset();
        platform::ProgressNotice::Clear();
        platform::Random::Seed(1234);
        platform::Settings::Reset();
        platform::Input::Reset();
        fakes = InstallFakes();
        engine = std::make_unique<platform::Engine>();
    }
    ~EngineTest() override {
        engine.reset();
        platform::Physics2D::ResetLayerCollisions();
        platform::Physics2D::SetGravity({0.0f, -9.81f});
        platform::Input::Reset();
        platform::Services::Reset();
        platform::Settings::Reset();
        platform::Prefs::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        if (HasFailure() && !logs->Lines().empty()) {
            std::string out = "log of the failed test:\n";
            for (const auto& line : logs->Lines()) {
                out += line.level == platform::LogLevel::Error     ? "  error: "
                       : line.level == platform::LogLevel::Warning ? "  warning: "
                                                                   : "  ";
                out += line.text + "\n";
            }
            std::fputs(out.c_str(), stdout);
        }
        logs.reset();
    }
    // Derived fixtures may override these; the base needs neither.
    void SetUp() override {}
    void TearDown() override {}

    platform::Scene& scene() { return engine->GetScene(); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine->Frame(dt);
    }
    // The lines logged since the test began.
    const platform::LogCapture& Logs() const { return *logs; }

    std::string dataDir;
    std::optional<platform::LogCapture> logs;
    Fakes fakes{};
    std::unique_ptr<platform::Engine> engine;
};

}  // namespace testing_support
