// Where the data directory is when nothing names it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Files.h"

namespace {

// Sets (or unsets) an environment variable for the life of the object.
class EnvVar {
  public:
    // Copies the old value before changing it, because setenv may invalidate the pointer that
    // getenv returned.
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // A variable that was not set before is removed again, not left empty.
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Holds the pointer, not a copy, so the name must outlive the object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(DataDirTest, FollowsTheXdgRuleAnEmptyOrRelativeBaseCountsAsUnset) {
    // Read before the environment changes, so the end of the test can put it back for later tests
    // in the process.
    const std::string saved = platform::Files::DataDir();
    std::string home = ::testing::TempDir() + "xdg-home";
    EnvVar noOverride("LONGREACH_DATA_DIR", std::nullopt);
    EnvVar homeVar("HOME", home);
    struct Case {
        std::optional<std::string> xdg;
        std::string want;
    } cases[] = {
        {std::string(""), home + "/.local/share/longreach"},
        {std::string("relative/share"), home + "/.local/share/longreach"},
        {std::nullopt, home + "/.local/share/longreach"},
        {home + "/xdg", home + "/xdg/longreach"},
    };
    for (const auto& c : cases) {
        // Lives for one pass, so the old XDG_DATA_HOME is back before the next case.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        platform::Files::SetDataDir("");
        EXPECT_EQ(platform::Files::DataDir(), c.want) << (c.xdg ? "\"" + *c.xdg + "\"" : "unset");
    }
    platform::Files::SetDataDir(saved);
}
