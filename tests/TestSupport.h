// Shared set-up for tests: a fresh engine, a private data directory and
// clean preferences for each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ServiceFakes.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/scene/Engine.h"
#include "platform/services/Settings.h"

namespace testing_support {

inline std::string MakeTempDir(const std::string& tag) {
    auto base = std::filesystem::temp_directory_path() /
                ("longreach-test-" + tag + "-" + std::to_string(::getpid()) + "-" +
                 std::to_string(reinterpret_cast<uintptr_t>(&tag) & 0xffff));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    return base.string();
}

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir = MakeTempDir(std::string(info->test_suite_name()) + "." + info->name());
        platform::Files::SetDataDir(dataDir);
        platform::Prefs::Reset();
        platform::Random::Seed(1234);
        platform::Settings::Reset();
        fakes = InstallFakes();
        engine = std::make_unique<platform::Engine>();
    }
    void TearDown() override {
        engine.reset();
        platform::Services::Reset();
        platform::Settings::Reset();
        platform::Prefs::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    platform::Scene& scene() { return engine->GetScene(); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine->Frame(dt);
    }

    std::string dataDir;
    Fakes fakes{};
    std::unique_ptr<platform::Engine> engine;
};

}  // namespace testing_support
