#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/DrawList.h"

using namespace platform;

TEST(DrawList, SortsBySpaceLayerOrderThenInsertion) {
    DrawList list;
    // (space, layer, order) in insertion order; the expected position is the comment.
    list.Circle(Space::Screen, {}, 1, {}, {}, -5, 0);  // 5: screen comes after every world item
    list.Circle(Space::World, {}, 1, {}, {}, 2, 0);    // 3
    list.Circle(Space::World, {}, 1, {}, {}, 1, 7);    // 2
    list.Circle(Space::World, {}, 1, {}, {}, 1, -3);   // 0
    list.Circle(Space::World, {}, 1, {}, {}, 1, 0);    // 1
    list.Circle(Space::Screen, {}, 1, {}, {}, -5, 0);  // 6: same key as item 0, inserted later
    list.Circle(Space::World, {}, 1, {}, {}, 2, 0);    // 4: same key as item 1, inserted later
    EXPECT_EQ(list.SortedOrder(), (std::vector<uint32_t>{3, 4, 2, 1, 6, 0, 5}));
}

TEST(Camera2D, MapsWorldToPixelsWithYDownAndBack) {
    Camera2D cam;
    cam.orthoSize = 5;  // 10 units tall
    cam.center = {2, 1};
    cam.pixelWidth = 540;
    cam.pixelHeight = 1000;  // 100 px per unit
    EXPECT_FLOAT_EQ(cam.PixelsPerUnit(), 100);
    glm::vec2 p = cam.WorldToScreen({2, 1});
    EXPECT_FLOAT_EQ(p.x, 270);
    EXPECT_FLOAT_EQ(p.y, 500);
    glm::vec2 up = cam.WorldToScreen({3, 2});  // one unit right and up
    EXPECT_FLOAT_EQ(up.x, 370);
    EXPECT_FLOAT_EQ(up.y, 400);
    glm::vec2 back = cam.ScreenToWorld({370, 400});
    EXPECT_NEAR(back.x, 3, 1e-4);
    EXPECT_NEAR(back.y, 2, 1e-4);
}

TEST(CanvasScaler, MatchesWidthAndHeightHalfway) {
    CanvasScaler canvas;
    struct Case {
        int w, h;
        float scale;
    } cases[] = {
        {1080, 1920, 1.0f},             // reference
        {540, 960, 0.5f},               // same aspect
        {2160, 1920, std::sqrt(2.0f)},  // twice as wide: geometric mean of 2 and 1
        {1080, 3840, std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(canvas.ScaleFor(c.w, c.h), c.scale, 1e-5) << c.w << "x" << c.h;
        glm::vec2 size = canvas.CanvasSize(c.w, c.h);
        EXPECT_NEAR(size.x * c.scale, c.w, 1e-2);
        EXPECT_NEAR(size.y * c.scale, c.h, 1e-2);
    }
}

TEST(Color, ParsesHexForms) {
    Color c;
    ASSERT_TRUE(Color::ParseHex("#FF8000", c));
    EXPECT_EQ(c, Color(1, 128 / 255.0f, 0, 1));
    ASSERT_TRUE(Color::ParseHex("00ff0080", c));
    EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6);
    for (const char* bad : {"", "#12345", "#GG0000", "#1234567"})
        EXPECT_FALSE(Color::ParseHex(bad, c)) << bad;
}
