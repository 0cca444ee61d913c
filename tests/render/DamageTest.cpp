// Redrawing only the part of a frame that changed: which part that is, and
// that drawing just it over the last frame gives the same pixels as drawing
// the whole frame again.
#include <gtest/gtest.h>

#include <limits>

#include "platform/render/DrawList.h"
#include "platform/render/SdlBackend.h"

namespace {

using platform::DrawList;
using platform::Space;

// A room in world units (wall, a ball, a line) and a caption on the canvas.
DrawList Scene(glm::vec2 ball, const char* caption = "LEVEL 1") {
    DrawList list;
    // Five units up and five down from the centre make 10 units over 300 rows, which is the 30
    // pixels a unit used in the numbers below.
    list.camera.orthoSize = 5;
    list.RoundRect(Space::World, {-4, -5}, {4, 5}, 0.3f, {0.9f, 0.85f, 0.8f, 1}, {}, 0, 0);
    list.Circle(Space::World, ball, 0.6f, {0.2f, 0.4f, 0.9f, 0.8f}, {}, 0, 2);
    platform::PolylineShape line;
    line.points = {{-3, -3}, {0, 1}, {3, -2}};
    line.width = 0.3f;
    list.Polyline(Space::World, line, {0.8f, 0.2f, 0.2f, 1}, {}, 0, 1);
    platform::TextShape text;
    text.text = caption;
    text.min = {0, 100};
    text.max = {1080, 220};
    text.style.fontSize = 80;
    list.Text(Space::Screen, text, {0.2f, 0.2f, 0.3f, 1});
    return list;
}

TEST(Damage, CoversWhatMovedAndGivesUpWhereItCannotTell) {
    DrawList a = Scene({0, 0});
    // An empty box and no box mean different things: empty says that nothing changed, no value
    // says that the part cannot be told and the whole frame must be drawn.
    auto same = DrawList::Damage(a, Scene({0, 0}), 200, 300);
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->Empty());
    auto moved = DrawList::Damage(a, Scene({1, 2}), 200, 300);
    ASSERT_TRUE(moved);
    // 30 pixels a unit: the ball's old and new boxes, with room for soft edges.
    EXPECT_NEAR(moved->x0, 100 - 18 - 4, 0.5f);
    // The new centre is one unit to the right, at 130; the radius of 0.6 adds 18 and the soft edge
    // 4, giving 152.
    EXPECT_NEAR(moved->x1, 100 + 30 + 18 + 4, 0.5f);
    // Pixel rows count downwards, so a ball two units higher has its centre at row 90 and its top
    // edge at 68.
    EXPECT_NEAR(moved->y0, 150 - 60 - 18 - 4, 0.5f);
    EXPECT_NEAR(moved->y1, 150 + 18 + 4, 0.5f);
    // Other text: where its glyphs and the old ones lie (on the canvas's top rows).
    auto text = DrawList::Damage(a, Scene({0, 0}, "LEVEL 2"), 200, 300);
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->Empty());
    EXPECT_LT(text->y1, 60);
    DrawList panned = Scene({0, 0});
    // Moving the camera shifts the world items all at once, so no part is offered.
    panned.camera.center = {0, 1};
    EXPECT_FALSE(DrawList::Damage(a, panned, 200, 300));
    DrawList more = Scene({0, 0});
    // With an item more in one list the two frames do not match up item by item, so again there is
    // no answer.
    more.Circle(Space::World, {2, 2}, 0.2f, {1, 1, 1, 1});
    EXPECT_FALSE(DrawList::Damage(a, more, 200, 300));
}

TEST(Damage, RedrawingThePartGivesTheWholeFramesPixels) {
    platform::SoftwareTarget part(200, 300), whole(200, 300);
    ASSERT_TRUE(part.Valid()) << part.Error();
    DrawList before = Scene({0, 0});
    // The partial drawing needs the full last frame beneath it, since pixels outside the box are
    // left as they are.
    part.Render(before);
    // A long move, then a short one whose old and new places overlap, then one to the other side
    // of the room.
    for (glm::vec2 ball : {glm::vec2(1, 2), glm::vec2(1.3f, 2.2f), glm::vec2(-2, -3)}) {
        DrawList after = Scene(ball);
        auto damage = DrawList::Damage(before, after, 200, 300);
        ASSERT_TRUE(damage);
        // With a box given, the backend draws the new list inside that box; the other target draws
        // the frame in full for comparison.
        part.Backend()->Render(after, &*damage);
        whole.Render(after);
        int differing = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 200; ++x) differing += part.Pixel(x, y) != whole.Pixel(x, y);
        EXPECT_EQ(differing, 0) << "ball at " << ball.x << ", " << ball.y;
        // The part target now shows this frame, so the next damage must be measured from it.
        // Measured from the first scene, it could miss the place the ball has just left.
        before = std::move(after);
    }
}

TEST(Damage, ChangesFarApartAreSeparatePartsAndEachRedrawnGivesTheWholeFrame) {
    // A second ball at the other end of the room.
    auto two = [](glm::vec2 a, glm::vec2 b, float alpha = 0.8f) {
        // The second ball is added last, as item 4, so the caption keeps index 3.
        DrawList list = Scene(a);
        list.Circle(Space::World, b, 0.3f, {0.9f, 0.6f, 0.1f, alpha}, {}, 0, 3);
        return list;
    };
    struct Case {
        const char* what;
        DrawList after;
        // How many separate boxes are expected. A short move has its old and new places in one
        // box, while a jump across the room gives two.
        size_t parts;
    };
    const DrawList before = two({-2, 3}, {2, -3});
    Case cases[] = {
        {"both balls move, far apart", two({-2, 3.1f}, {2, -3.1f}), 2},
        {"one ball moves", two({-2, 3}, {2.2f, -3}), 1},
        {"a ball jumps across the room: its old and new places", two({-2, 3}, {-1, 3.2f}), 2},
        {"nothing moves", two({-2, 3}, {2, -3}), 0},
        {"the caption's text changes",
         [&] {
             DrawList l = two({-2, 3}, {2, -3});
             // Items() gives read-only access, so the cast is what allows the change. The list
             // itself is a local that is not const, which makes writing through the cast allowed.
             std::get<platform::TextShape>(const_cast<platform::DrawItem&>(l.Items()[3]).shape).text =
                 "LEVEL 22";
             return l;
         }(),
         1},
        {"the ball moves off the target", two({-2, 3}, {2, -30}), 1},  // only its old place
    };
    for (Case& c : cases) {
        // Like Damage, this gives no value when it cannot tell, and an empty list when nothing has
        // to be drawn.
        auto parts = DrawList::DamageParts(before, c.after, 200, 300);
        ASSERT_TRUE(parts) << c.what;
        EXPECT_EQ(parts->size(), c.parts) << c.what;
        for (const platform::PixelBox& p : *parts) {
            // Boxes are cut to the target, even for the ball that leaves it at y = -30.
            EXPECT_GE(p.x0, 0) << c.what;
            EXPECT_LE(p.y1, 300) << c.what;
        }
        platform::SoftwareTarget part(200, 300), whole(200, 300);
        ASSERT_TRUE(part.Valid()) << part.Error();
        part.Render(before);
        // Each box gets the same new list, and together the boxes must cover whatever differs from
        // the old frame.
        for (const platform::PixelBox& p : *parts) part.Backend()->Render(c.after, &p);
        whole.Render(c.after);
        int differing = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 200; ++x) differing += part.Pixel(x, y) != whole.Pixel(x, y);
        EXPECT_EQ(differing, 0) << c.what;
    }
    // A ball that is wholly transparent before and after changes nothing, wherever it goes.
    auto hidden = DrawList::DamageParts(two({-2, 3}, {2, -3}, 0), two({-2, 3}, {0, 0}, 0), 200, 300);
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->empty());
    // With an alpha of 0 the ball has no pixels to move, so the shift is 0 even though its
    // position changed.
    EXPECT_EQ(DrawList::VisibleShift(two({-2, 3}, {2, -3}, 0), two({-2, 3}, {0, 0}, 0), 200, 300), 0);
}

// A change under an unchanged opaque item drawn above it shows nothing: no
// part is drawn for it, and the picture stays that of a whole redraw.
TEST(Damage, AChangeWhollyUnderAnOpaqueItemAboveItDrawsNothing) {
    enum class Cover { RoundRect, Polygon, Ellipse };
    // The room with its ball at `ball`, under a panel drawn at `order`.
    auto covered = [](glm::vec2 ball, Cover cover, float alpha = 1, int order = 5, float shift = 0) {
        // By default the panel has order 5 and lies above the ball's 2. Order 1 puts it beneath
        // the ball, and an alpha below 1 lets the ball show through. The shift moves just the left
        // edge of the rounded panel.
        DrawList list = Scene(ball);
        const platform::Color c{0.95f, 0.9f, 0.7f, alpha};
        if (cover == Cover::RoundRect)
            list.RoundRect(Space::World, {-3 + shift, -4}, {3, 4}, 0.5f, c, {}, 0, order);
        if (cover == Cover::Polygon)
            list.Polygon(Space::World, {{-3, -4}, {3, -4}, {3, 4}, {-3, 4}}, c, {}, 0, order);
        if (cover == Cover::Ellipse) list.Ellipse(Space::World, {0, 0}, {3, 4}, c, {}, 0, order);
        return list;
    };
    struct Case {
        const char* what;
        DrawList before, after;
        size_t parts;
    };
    // The rounded panel reaches x = 3 and y = 4. A ball at x = 2.8 with radius 0.6 ends at 3.4,
    // past the edge. At (2.4, 3.4) its box touches the corner (3, 4), which the rounding of 0.5
    // cuts away, so the panel does not cover that box completely.
    Case cases[] = {
        {"the ball moves under a panel", covered({0, 0}, Cover::RoundRect),
         covered({0.5f, 0.5f}, Cover::RoundRect), 0},
        {"under a polygon", covered({0, 0}, Cover::Polygon), covered({0.5f, 0.5f}, Cover::Polygon), 0},
        {"under an ellipse", covered({0, 0}, Cover::Ellipse), covered({0.5f, 0.5f}, Cover::Ellipse), 0},
        {"out past the panel's edge", covered({0, 0}, Cover::RoundRect), covered({2.8f, 0}, Cover::RoundRect),
         1},
        {"into the panel's rounded corner", covered({2, 3}, Cover::RoundRect),
         covered({2.4f, 3.4f}, Cover::RoundRect), 1},
        {"under a panel that lets it show", covered({0, 0}, Cover::RoundRect, 0.9f),
         covered({0.5f, 0.5f}, Cover::RoundRect, 0.9f), 1},
        {"over the panel", covered({0, 0}, Cover::RoundRect, 1, 1),
         covered({0.5f, 0.5f}, Cover::RoundRect, 1, 1), 1},
        {"while the panel moves too", covered({0, 0}, Cover::RoundRect),
         covered({0.5f, 0.5f}, Cover::RoundRect, 1, 5, 0.2f), 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto parts = DrawList::DamageParts(c.before, c.after, 200, 300);
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->size(), c.parts);
        platform::SoftwareTarget part(200, 300), whole(200, 300);
        ASSERT_TRUE(part.Valid()) << part.Error();
        part.Render(c.before);
        // With no parts this loop does nothing, and the old picture itself must already equal the
        // new frame.
        for (const platform::PixelBox& p : *parts) part.Backend()->Render(c.after, &p);
        whole.Render(c.after);
        int differing = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 200; ++x) differing += part.Pixel(x, y) != whole.Pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace

namespace {

// The index is the order of adding, not the drawing order. The cast is allowed because the
// caller's list is not const.
platform::DrawItem& Item(DrawList& list, size_t i) {
    return const_cast<platform::DrawItem&>(list.Items()[i]);
}
platform::DrawItem& Ball(DrawList& list) {
    return Item(list, 1);
}
// Item 2 must hold a polyline: std::get throws if the shape is of another kind, so a change to the
// order in Scene shows at once.
platform::PolylineShape& Line(DrawList& list) {
    return std::get<platform::PolylineShape>(Item(list, 2).shape);
}
platform::TextShape& Caption(DrawList& list) {
    return std::get<platform::TextShape>(Item(list, 3).shape);
}

}  // namespace

TEST(VisibleShift, MeasuresMovesInTargetPixelsAndAnythingElseAsAChange) {
    // The answer for changes that are not a measurable move. Used as both bounds, it demands
    // exactly infinity, since no finite shift reaches it.
    constexpr float kAny = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        // Takes both lists because the stripes case has to prepare the old frame too. Plain
        // function pointers suffice, as the lambdas capture nothing.
        void (*change)(DrawList& before, DrawList& after);
        float atLeast, atMost;  // target pixels: 30 a world unit, 0.17 a canvas unit
    };
    // Expected shifts are units times 30: 0.01 gives 0.3 pixels, a camera pan of 0.005 gives 0.15.
    // For colours the limit is one step of 255: 0.001 is about a quarter of a step and counts as
    // nothing.
    const Case cases[] = {
        {"nothing", [](DrawList&, DrawList&) {}, 0, 0},
        {"the ball by a hundredth of a unit", [](DrawList&, DrawList& l) { Ball(l).transform.tx = 0.01f; },
         0.29f, 0.31f},
        {"the ball by a unit", [](DrawList&, DrawList& l) { Ball(l).transform.tx = 1; }, 29.9f, 30.1f},
        {"the ball grows",
         [](DrawList&, DrawList& l) {
             // The ball's radius is 18 pixels, so a corner of its box lies about 25.46 from the
             // centre; one percent more moves it by about 0.255.
             Ball(l).transform = platform::Affine2::Scale({1.01f, 1.01f});
         },
         0.25f, 0.26f},  // its box's corners, diagonally
        {"the line's end", [](DrawList&, DrawList& l) { Line(l).points[2].y += 0.1f; }, 2.9f, 3.1f},
        {"the line thickens", [](DrawList&, DrawList& l) { Line(l).width += 0.01f; }, 0.29f, 0.31f},
        {"a beam's stripes move on round the period's end",
         [](DrawList& b, DrawList& a) {
             Line(b).pattern = Line(a).pattern = platform::LinePattern::Stripes;
             // The offsets lie on either side of a full period. Taken round its end they differ by
             // 0.01 of a period, 0.3 pixels, and not by nearly a whole one.
             Line(b).patternOffset = 0.995f;
             Line(a).patternOffset = 1.005f;  // a hundredth of a one-unit period on
         },
         0.29f, 0.31f},
        {"the view pans a little", [](DrawList&, DrawList& l) { l.camera.center.y = 0.005f; }, 0.14f, 0.16f},
        {"the caption slides", [](DrawList&, DrawList& l) { Caption(l).min.x += 1, Caption(l).max.x += 1; },
         0.16f, 0.18f},
        {"the caption's box widens", [](DrawList&, DrawList& l) { Caption(l).max.x += 1; }, kAny, kAny},
        {"a colour below one step", [](DrawList&, DrawList& l) { Ball(l).color.r += 0.001f; }, 0, 0},
        {"a colour by one step", [](DrawList&, DrawList& l) { Ball(l).color.r += 1.0f / 255; }, kAny, kAny},
        {"other text",
         [](DrawList&, DrawList& l) {
             // The caption keeps its box here, so the changed text alone has to be noticed.
             l = Scene({0, 0}, "LEVEL 2");
         },
         kAny, kAny},
        {"one more item",
         [](DrawList&, DrawList& l) {
             l.Circle(Space::World, {2, 2}, 0.2f, {1, 1, 1, 1});
         },
         kAny, kAny},
        {"another clear colour", [](DrawList&, DrawList& l) { l.clearColor.g += 0.1f; }, kAny, kAny},
    };
    for (const Case& c : cases) {
        // Both scenes are made anew for each case, so they differ just by what the case changes.
        DrawList before = Scene({0, 0}), after = Scene({0, 0});
        c.change(before, after);
        const float shift = DrawList::VisibleShift(before, after, 200, 300);
        EXPECT_GE(shift, c.atLeast) << c.what;
        EXPECT_LE(shift, c.atMost) << c.what;
    }
}
