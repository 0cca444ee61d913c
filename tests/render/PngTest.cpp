/*
 * Draws a red square on a blue ground in software, saves the picture as PNG, reads it back and
 * compares pixels, so that drawing, writing and reading are tested as one chain. A second test
 * takes the failing paths and expects them to give a reason.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "platform/render/Png.h"
#include "platform/render/SdlBackend.h"

using namespace platform;

TEST(Png, SoftwareScreenshotIsWrittenAndReadsBack) {
    SoftwareTarget target(64, 32);
    ASSERT_TRUE(target.Valid()) << target.Error();
    DrawList list;
    list.canvas.referenceWidth = 64;
    list.canvas.referenceHeight = 32;
    list.clearColor = {0, 0, 1, 1};
    list.RoundRect(Space::Screen, {0, 0}, {32, 32}, 0, {1, 0, 0, 1});
    target.Render(list);
    const std::string path =
        (std::filesystem::temp_directory_path() / "longreach-render-png-test.png").string();
    std::string error;
    ASSERT_TRUE(target.SavePng(path, &error)) << error;
    auto img = ReadPng(path, &error);
    // The file goes before the asserts, since a failed ASSERT leaves the test at once and would
    // leave the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->width, 64);
    EXPECT_EQ(img->height, 32);
    const uint8_t* left = img->At(10, 16);
    const uint8_t* right = img->At(50, 16);
    EXPECT_EQ((std::array<int, 4>{left[0], left[1], left[2], left[3]}), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ((std::array<int, 4>{right[0], right[1], right[2], right[3]}),
              (std::array<int, 4>{0, 0, 255, 255}));
}

TEST(Png, ErrorsAreReported) {
    std::string error;
    EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", RgbaImage(2, 2), true, &error));
    EXPECT_FALSE(error.empty());
    // Cleared so that the message of the failed write cannot pass for one from the read.
    error.clear();
    EXPECT_FALSE(ReadPng("/nonexistent-dir/x.png", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(SavePng(nullptr, "x.png", &error));
}
