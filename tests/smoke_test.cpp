/*
 * Logs one warning and checks that a live capture saw it.
 */
#include <gtest/gtest.h>

#include "platform/Log.h"

TEST(LogCapture, SeesLines) {
    platform::LogCapture cap;
    platform::Log::Warning("hello");
    EXPECT_TRUE(cap.Contains("hello"));
}
