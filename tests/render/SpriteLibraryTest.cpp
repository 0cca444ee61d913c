/*
 * Loads sprite definitions from JSON text, or from the shipped asset directory, into a
 * SpriteLibrary and checks what comes out. Failed loads are judged by the message left in the
 * caller's error string, which carries the file label and the path of the bad value. Successful
 * loads are judged through lookups by name, alias or tag, and through the items that AppendSprite
 * adds to a DrawList. The test of the shipped files goes one step further and renders those lists
 * in a SoftwareTarget to count lit pixels. Each test builds its own library, so nothing loaded in
 * one is seen by another.
 */
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/render/SdlBackend.h"
#include "platform/render/SpriteLibrary.h"

using namespace platform;

TEST(SpriteLibrary, BadFilesNameTheFileAndTheSprite) {
    // Each row pairs one broken text with a piece of the message it must cause. The piece is
    // searched for as a substring, so the wording after it may change freely, but the path up to
    // the bad value, such as sprites.coin.shapes[0].points, is fixed by these rows.
    struct Case {
        const char* json;
        const char* mentions;  // besides the file name
    } cases[] = {
        {R"({"sprites": {"coin": {"shapes": [{"type": "polygon", "points": [[0,0],[1,0]], "fill": "#ffffff"}]}}})",
         "sprites.coin.shapes[0].points: must hold at least 3 entries"},
        {R"({"sprites": {"coin": {"shapes": [{"type": "star", "fill": "#ffffff"}]}}})",
         "sprites.coin.shapes[0].type: unknown type \"star\""},
        {R"({"sprites": {"ok": {"shapes": []}, "key": {"shapes": [{"type": "circle", "center": [0,0], "radius": 1, "fill": "#12"}]}}})",
         "sprites.key.shapes[0].fill: must be a colour"},
        {R"({"sprites": {"key": {"shapes": [{"type": "circle", "center": [0,0], "radius": 1, "fill": "$nope"}]}}})",
         "sprites.key.shapes[0].fill: unknown palette colour $nope"},
        {R"({"sprites": {"key": {"shapes": [{"type": "line", "points": [[0,0],[1,1]], "color": "#ffffff"}]}}})",
         "sprites.key.shapes[0].width: is missing"},
        {R"({"sprites": {"key": {"shapes": [{"type": "rect", "min": [1,1], "max": [0,2], "fill": "#ffffff"}]}}})",
         "sprites.key.shapes[0].max: must be above and right"},
        {R"({"sprites": {"key": {"size": [1], "shapes": []}}})", "sprites.key.size: must be [x, y]"},
        {R"({"sprites": [1, 2]})", "sprites: must be an object"},
        {R"({"sprites": {"key": )", "parse error"},
    };
    for (const Case& c : cases) {
        // A new library for each row, otherwise a name kept from one bad text would make the later
        // rows fail as well.
        SpriteLibrary lib;
        std::string error;
        EXPECT_FALSE(lib.LoadJson(c.json, "broken.json", &error)) << c.json;
        EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        // The row with a sound sprite "ok" beside the bad "key" gives this check its weight: a
        // load is all or nothing, so "ok" must not remain either.
        EXPECT_TRUE(lib.Names().empty()) << "nothing of a bad file is kept";
    }
}

// The same text is loaded under two labels. The second load must fail rather than replace the
// first sprite, and its message names both the file being loaded and the one that already owns the
// name, so the library has to remember where each sprite came from.
TEST(SpriteLibrary, DuplicateNamesAcrossFilesFail) {
    SpriteLibrary lib;
    const char* json = R"({"sprites": {"coin": {"shapes": []}}})";
    ASSERT_TRUE(lib.LoadJson(json, "a.json"));
    std::string error;
    EXPECT_FALSE(lib.LoadJson(json, "b.json", &error));
    EXPECT_NE(error.find("b.json: sprites.coin: already defined in a.json"), std::string::npos) << error;
}

TEST(SpriteLibrary, UnknownSpriteDrawsAPlaceholderAndWarnsOnce) {
    SpriteLibrary lib;
    // The capture has to exist before the first AppendSprite, since the one warning is logged
    // there and the second call adds none.
    LogCapture logs;
    DrawList list;
    // The return value is the number of items added. A missing sprite still adds some, so the gap
    // shows on screen in opaque magenta, which the colour check below expects.
    EXPECT_GT(lib.AppendSprite(list, "no_such", {}), 0u);
    lib.AppendSprite(list, "no_such", {});
    EXPECT_EQ(logs.Count("Sprite \"no_such\" not found"), 1u);
    ASSERT_FALSE(list.Items().empty());
    EXPECT_EQ(list.Items()[0].color, Color(1, 0, 1, 1));
}

// One circle with an outline becomes two items: a larger disc in the outline colour, then the fill
// on top of it. What stays visible of the first is a rim as wide as outlineWidth.
TEST(SpriteLibrary, AppendsShapesWithPivotTintAndSortKey) {
    SpriteLibrary lib;
    ASSERT_TRUE(lib.LoadJson(R"({"sprites": {"dot": {"size": [2, 2], "pivot": [1, 0],
        "shapes": [{"type": "circle", "center": [1, 1], "radius": 0.5, "fill": "#ff0000", "outline": "#000000", "outlineWidth": 0.1}]}}})",
                             "t.json"));
    DrawList list;
    EXPECT_EQ(lib.AppendSprite(list, "dot", Affine2::Translate({10, 20}), {1, 1, 1, 0.5f}, 3, 4), 2u);
    ASSERT_EQ(list.Size(), 2u);
    // The outline comes first in the list because later items are drawn over earlier ones when
    // layer and order are equal; the other way round, the larger disc would hide the fill.
    const DrawItem& outline = list.Items()[0];
    const DrawItem& fill = list.Items()[1];
    // The tint is multiplied in channel by channel: red (1, 0, 0, 1) times (1, 1, 1, 0.5) keeps
    // its colour and gets half the alpha. The outline is tinted the same way.
    EXPECT_EQ(fill.color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(outline.color, Color(0, 0, 0, 0.5f));
    // The outline's disc has the circle's radius plus the outline width, 0.5 + 0.1 = 0.6.
    EXPECT_FLOAT_EQ(std::get<EllipseShape>(outline.shape).radii.x, 0.6f);
    EXPECT_EQ(fill.layer, 3);
    EXPECT_EQ(fill.order, 4);
    // The circle's centre (1, 1) is 1 above the pivot (1, 0).
    glm::vec2 c = fill.transform.Apply(std::get<EllipseShape>(fill.shape).center);
    EXPECT_FLOAT_EQ(c.x, 10);
    EXPECT_FLOAT_EQ(c.y, 21);
}

TEST(SpriteLibrary, EveryShippedSpriteFileLoadsAndDraws) {
    SpriteLibrary lib;
    std::string error;
    ASSERT_TRUE(lib.LoadDirectory(Files::AssetPath("sprites"), &error)) << error;
    // Names that the shipped files must define between them. The files may hold further sprites,
    // and the drawing loop below covers those too, because it goes by Names() and not by this
    // list.
    const char* required[] = {"character_body",
                              "character_face_idle",
                              "character_face_fear",
                              "character_face_happy",
                              "red_hand",
                              "blue_hand",
                              "wall_tile",
                              "floor_tile",
                              "goal",
                              "move_target",
                              "multi_target",
                              "thorn",
                              "saw_blade",
                              "pin",
                              "moggo",
                              "doll",
                              "bomb",
                              "beam_emitter",
                              "button_blue_hand_on",
                              "button_blue_hand_off",
                              "button_red_hand_on",
                              "button_red_hand_off",
                              "scanner",
                              "television",
                              "television_noise",
                              "tape",
                              "key",
                              "coin",
                              "coin_bag",
                              "background_wall",
                              "background_floor",
                              "ui_panel",
                              "ui_button_play",
                              "ui_button_settings",
                              "ui_button_restart",
                              "ui_button_skip",
                              "ui_button_home",
                              "ui_button_next",
                              "skin_1",
                              "skin_2",
                              "skin_3",
                              "skin_4",
                              "skin_5",
                              "skin_6",
                              "skin_7",
                              "skin_8"};
    // EXPECT rather than ASSERT, so one run reports each missing name and not just the first.
    for (const char* name : required) EXPECT_NE(lib.Find(name), nullptr) << name;
    // Each sprite draws something inside its box.
    SoftwareTarget target(64, 64);
    ASSERT_TRUE(target.Valid());
    for (const std::string& name : lib.Names()) {
        const Sprite* s = lib.Find(name);
        DrawList list;
        // With the reference size equal to the target's size, one canvas unit is one pixel, which
        // the 64 and 56 used below rely on.
        list.canvas.referenceWidth = 64;
        list.canvas.referenceHeight = 64;
        // The background must be pure black, because the count below takes a pixel value of 0 to
        // mean that nothing was drawn there.
        list.clearColor = {0, 0, 0, 1};
        // Scales the longer side of the box to 56 pixels, which leaves a margin of 4 on either
        // side of the 64. A box of 4 by 2 gets k = 14 and covers 56 by 28.
        float k = 56.0f / std::max(s->size.x, s->size.y);
        // The way from the pivot to the middle of the box. For size (2, 2) and pivot (1, 0) it is
        // (0, 1).
        glm::vec2 off = s->size * 0.5f - s->pivot;
        // The transforms apply from right to left: move the middle of the box to the origin,
        // scale, then move to the target's centre. The offset is added on y but subtracted on x
        // because canvas y runs downwards while a sprite's y runs up.
        lib.AppendSprite(
            list, name,
            Affine2::Translate({32, 32}) * Affine2::Scale({k, k}) * Affine2::Translate({-off.x, off.y}), {},
            0, 0, Space::Screen);
        target.Render(list);
        int lit = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) lit += target.Pixel(x, y) != 0;
        // More than 40 of the 4096 pixels, about one in a hundred, so thin shapes pass and a stray
        // dot does not.
        EXPECT_GT(lit, 40) << name;
    }
}

// Resolve answers with a pointer to the name to draw: a sprite's name gives itself, an alias gives
// its target, and a name that is neither gives null. The aliases sit in a file of their own,
// loaded after the file that defines their sprite.
TEST(SpriteLibrary, AliasesNameLibrarySpritesOrNothing) {
    SpriteLibrary lib;
    ASSERT_TRUE(lib.LoadJson(R"({"sprites": {"red_hand": {"shapes": []}}})", "hands.json"));
    ASSERT_TRUE(
        lib.LoadJson(R"({"aliases": {"hand_red": "red_hand", "hand_red_cuff": ""}})", "aliases.json"));
    ASSERT_NE(lib.Resolve("red_hand"), nullptr);
    EXPECT_EQ(*lib.Resolve("red_hand"), "red_hand");
    EXPECT_EQ(*lib.Resolve("hand_red"), "red_hand");
    EXPECT_EQ(*lib.Resolve("hand_red_cuff"), "");  // drawn by nothing
    EXPECT_EQ(lib.Resolve("wall"), nullptr);       // the collider's stand-in art
    std::string error;
    EXPECT_FALSE(lib.LoadJson(R"({"aliases": {"x": 3}})", "bad.json", &error));
    EXPECT_NE(error.find("bad.json: aliases.x: must be a string"), std::string::npos) << error;
}

// A tag without an entry of its own gets the "default" style, but only once a file has supplied
// one; an empty library answers null, so callers have to allow for that.
TEST(SpriteLibrary, StandInStylesByTagWithADefault) {
    SpriteLibrary lib;
    EXPECT_EQ(lib.StandInFor("Goal"), nullptr);
    ASSERT_TRUE(lib.LoadJson(R"({"standins": {"Goal": {"fill": "#5fd068", "edge": "#2e7d3a", "ring": true},
                                             "default": {"fill": "#7d8ba1", "edge": "#444e60"}}})",
                             "standins.json"));
    ASSERT_NE(lib.StandInFor("Goal"), nullptr);
    EXPECT_TRUE(lib.StandInFor("Goal")->ring);
    ASSERT_NE(lib.StandInFor("Wall"), nullptr);
    // "Wall" has no entry, so this is the default style, and its ring, left out of the JSON, reads
    // as false.
    EXPECT_FALSE(lib.StandInFor("Wall")->ring);
    Color slate;
    Color::ParseHex("#7d8ba1", slate);
    EXPECT_EQ(lib.StandInFor("Wall")->fill, slate);
    std::string error;
    // Unlike ring, edge has no fallback: an entry without it fails the load.
    EXPECT_FALSE(lib.LoadJson(R"({"standins": {"Saw": {"fill": "#e4574b"}}})", "bad.json", &error));
    EXPECT_NE(error.find("bad.json: standins.Saw.edge: is missing"), std::string::npos) << error;
}
