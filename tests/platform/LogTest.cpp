// Log captures: what tests rely on to assert the game's log lines and keep the output quiet.
#include <gtest/gtest.h>

#include "platform/Log.h"

using namespace platform;

TEST(LogCapture, RecordsLevelsNestsAndKeepsCapturedLinesOffStderr) {
    LogCapture outer;
    testing::internal::CaptureStderr();
    {
        LogCapture inner;
        Log::Warning("inner sees it");
        Log::Error("so does the outer");
        ASSERT_EQ(inner.Lines().size(), 2u);
        EXPECT_EQ(inner.Lines()[0].level, LogLevel::Warning);
        EXPECT_EQ(inner.Lines()[1].level, LogLevel::Error);
        EXPECT_TRUE(inner.ContainsSubstring("outer"));
        EXPECT_FALSE(inner.Contains("outer"));  // Contains matches whole lines
    }
    Log::Message("after the inner one is gone");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(outer.Lines().size(), 3u);
    EXPECT_EQ(outer.Count("after the inner one is gone"), 1u);
    outer.Clear();
    EXPECT_TRUE(outer.Lines().empty());
}
