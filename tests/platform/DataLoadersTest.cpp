// Every loader of data files reads through JsonReader: a bad colour or a bad
// number fails the same way everywhere, naming the file, the path and the field.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "TestSupport.h"
#include "platform/JsonReader.h"
#include "platform/anim/Skeleton.h"
#include "platform/audio/Synth.h"
#include "platform/input/Replay.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/templates/Template.h"

using namespace platform;
using nlohmann::json;

namespace {

// A loader run on a document where `$` stands for the value under test; the
// error text, or "" when the document loads.
struct Loader {
    // Printed with a failed check, since many loaders share the same loop.
    const char* name;
    // Needs one `$`, placed where a whole JSON value can stand.
    const char* document;
    const char* where;  // "file: path.field" the error must name
    // Gets the document with the value already put in, and hides how the loader reports errors.
    std::function<std::string(const std::string& text)> load;
};

// Replaces the first `$` only. `text` is a copy, so the table entry can be used again with the
// next value. Without a `$`, find gives npos and replace throws std::out_of_range.
std::string Substitute(std::string text, const std::string& value) {
    text.replace(text.find('$'), 1, value);
    return text;
}

// This loader returns false and fills `error`; the helpers below turn null results and exceptions
// into the same plain string, so one loop can test them all.
std::string Sprite(const std::string& text) {
    SpriteLibrary lib;
    std::string error;
    return lib.LoadJson(text, "coin.json", &error) ? "" : error;
}

// The text is parsed here, outside the loader, so the values tried must be valid JSON; malformed
// text would throw nlohmann's own exception instead of returning an error.
std::string Skeleton(const std::string& text) {
    std::string error;
    return SkeletonData::FromJson(json::parse(text), &error, "rig.json") ? "" : error;
}

// Synth parses the text itself, so even malformed JSON comes back as a DataError with the file
// name.
std::string Recipe(const std::string& text) {
    try {
        Synth::FromText(text, "tick", "tick.json");
        return "";
    } catch (const DataError& e) {
        return e.what();
    }
}

// Only DataError is caught, so a syntax error from json::parse would escape and fail the test.
std::string ReplayText(const std::string& text) {
    try {
        Replay::Parse(json::parse(text), "replays/r.json");
        return "";
    } catch (const DataError& e) {
        return e.what();
    }
}

// Loads and instantiates in one go, so a bad field is caught whichever of the two steps finds it.
// It takes a built document because some values, such as infinity, cannot be written as JSON text.
std::string TemplateJson(const json& doc) {
    try {
        Instantiate(*Template::FromJson("chapters/bad.json", doc));
        return "";
    } catch (const DataError& e) {
        return e.what();
    }
}

std::string TemplateText(const std::string& text) {
    return TemplateJson(json::parse(text));
}

// The template cases build real objects, which is why these tests run on the engine fixture.
class DataLoadersTest : public testing_support::EngineTest {};

TEST_F(DataLoadersTest, BadColoursFailInEveryLoaderWithTheFilePathAndField) {
    // File formats name a field by its path from the root, with list indexes in brackets. Template
    // errors give the object's id and "Component.field" instead. For a colour key the path goes
    // down to the value: color[0][1] is the second entry of the first [time, colour] pair.
    const Loader loaders[] = {
        {"sprite fill",
         R"({"sprites": {"coin": {"shapes": [{"type": "circle", "center": [0, 0], "radius": 1, "fill": $}]}}})",
         "coin.json: sprites.coin.shapes[0].fill", Sprite},
        {"sprite palette", R"({"palette": {"gold": $}, "sprites": {}})", "coin.json: palette.gold", Sprite},
        {"skeleton part", R"({"bones": [{"name": "a"}], "parts": [{"name": "p", "bone": "a", "color": $}]})",
         "rig.json: parts[0].color", Skeleton},
        {"skeleton skin",
         R"({"bones": [{"name": "a"}], "parts": [{"name": "p", "bone": "a"}], "skins": {"2": {"p": {"color": $}}}})",
         "rig.json: skins.2.p.color", Skeleton},
        {"skeleton colour key",
         R"({"bones": [{"name": "a"}], "parts": [{"name": "p", "bone": "a"}],
             "animations": {"blink": {"parts": {"p": {"color": [[0, $]]}}}}})",
         "rig.json: animations.blink.parts.p.color[0][1]", Skeleton},
        {"template field", R"({"id": "coin", "components": [{"type": "SpriteRenderer", "color": $}]})",
         "chapters/bad.json: object \"coin\", field \"SpriteRenderer.color\"", TemplateText},
    };
    // Entries of the form R"("...")" keep their inner quotes and so become JSON strings; the
    // others go in as bare arrays, numbers or null.
    const char* badColours[] = {
        R"("#1g2233")",                   // not hex
        R"("#12345")",                    // too short
        R"("#1234567")",  R"("123456")",  // odd length; no '#'
        R"("red")",       R"("")",
        "[1, 0, 2]",  // a channel past 1
        "[0.5, -0.1, 0]", "[0.5, 0.5]",  "7", "null",
    };
    // Runs the good values before the bad ones: if the document were broken elsewhere, the bad
    // values would fail for the wrong reason.
    for (const Loader& l : loaders) {
        // The same document with a good colour loads.
        EXPECT_EQ(l.load(Substitute(l.document, R"("#1A2b3C")")), "") << l.name;
        // The list form is accepted too, here with four channels; the bad list [0.5, 0.5] is too
        // short.
        EXPECT_EQ(l.load(Substitute(l.document, "[0.1, 0.2, 0.3, 1]")), "") << l.name;
        for (const char* bad : badColours) {
            const std::string error = l.load(Substitute(l.document, bad));
            // The text after the place is checked as well, so an error of another kind at the same
            // field does not pass.
            EXPECT_NE(error.find(std::string(l.where) + ": must be a colour"), std::string::npos)
                << l.name << " with " << bad << ": " << error;
        }
    }
}

// Fractional fields and whole-number fields are tried apart, because 0.5 must load in the first
// group while 1.5 must fail in the second.
TEST_F(DataLoadersTest, NumbersMustBeFiniteAndFitTheirType) {
    const Loader floats[] = {
        {"sprite radius",
         R"({"sprites": {"coin": {"shapes": [{"type": "circle", "center": [0, 0], "radius": $, "fill": "#ffffff"}]}}})",
         "coin.json: sprites.coin.shapes[0].radius", Sprite},
        {"sprite point",
         R"({"sprites": {"coin": {"shapes": [{"type": "polygon", "points": [[0, 0], [1, 0], [1, $]], "fill": "#ffffff"}]}}})",
         "coin.json: sprites.coin.shapes[0].points[2]", Sprite},
        {"skeleton bone", R"({"bones": [{"name": "a", "x": $}]})", "rig.json: bones[0].x", Skeleton},
        {"skeleton key",
         R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [[0, $]]}}}}})",
         "rig.json: animations.x.bones.a.rotate[0][1]", Skeleton},
        {"recipe", R"({"layers": [{"type": "noise", "duration": 0.1, "gain": $}]})",
         "tick.json: layers[0].gain", Recipe},
        {"replay",
         R"({"chapter": 1, "expect": "complete", "events": [{"frame": 0, "type": "down", "x": $, "y": 1}]})",
         "replays/r.json: events[0].x", ReplayText},
        {"skeleton shape",
         R"({"bones": [{"name": "a"}], "parts": [{"name": "p", "bone": "a", "shape": {"circle": $}}]})",
         "rig.json: parts[0].shape.circle", Skeleton},
        {"ui clip",
         R"({"id": "p", "components": [{"type": "UIAnimator", "clips": {"pop": {"keys": [{"time": 0, "alpha": $}]}}}]})",
         "chapters/bad.json: object \"p\", field \"UIAnimator.clips\": pop.keys[0].alpha", TemplateText},
        {"template float", R"({"id": "arm", "components": [{"type": "LineRenderer", "width": $}]})",
         "chapters/bad.json: object \"arm\", field \"LineRenderer.width\"", TemplateText},
    };
    for (const Loader& l : floats) {
        EXPECT_EQ(l.load(Substitute(l.document, "0.5")), "") << l.name;
        // 1e39 is a valid double but lies past the largest float, about 3.4e38, so it would turn
        // into infinity if narrowed unchecked. `true` must not pass for 1, nor a list of one
        // number for the number.
        for (const char* bad : {"\"1\"", "true", "null", "[1]", "1e39", "-1e39"}) {
            const std::string error = l.load(Substitute(l.document, bad));
            // Only the place is compared, because the reason differs: a string is the wrong type,
            // while 1e39 is out of range.
            EXPECT_NE(error.find(l.where), std::string::npos) << l.name << " with " << bad << ": " << error;
        }
    }

    // These fields share one message for a wrong type, a fraction and a value out of range.
    const Loader wholes[] = {
        {"replay frame",
         R"({"chapter": 1, "expect": "complete", "events": [{"frame": $, "type": "down", "x": 1, "y": 1}]})",
         "replays/r.json: events[0].frame", ReplayText},
        {"replay chapter", R"({"chapter": $, "expect": "complete", "events": []})", "replays/r.json: chapter",
         ReplayText},
        {"skeleton order", R"({"bones": [{"name": "a"}], "parts": [{"name": "p", "bone": "a", "order": $}]})",
         "rig.json: parts[0].order", Skeleton},
        {"sprite vertices",
         R"({"sprites": {"l": {"shapes": [{"type": "line", "points": [[0, 0], [1, 1]], "width": 0.1, "capVertices": $, "color": "#ffffff"}]}}})",
         "coin.json: sprites.l.shapes[0].capVertices", Sprite},
        {"template int", R"({"id": "coin", "components": [{"type": "SpriteRenderer", "sortingOrder": $}]})",
         "chapters/bad.json: object \"coin\", field \"SpriteRenderer.sortingOrder\"", TemplateText},
    };
    for (const Loader& l : wholes) {
        EXPECT_EQ(l.load(Substitute(l.document, "2")), "") << l.name;
        // 1e10 and -3000000000 have no fraction but do not fit 32 bits, which end at 2147483647
        // and -2147483648. The last value is 2^64 - 1, which a plain cast to a signed type would
        // turn into -1.
        for (const char* bad : {"1.5", "\"2\"", "1e10", "-3000000000", "18446744073709551615"}) {
            const std::string error = l.load(Substitute(l.document, bad));
            EXPECT_NE(error.find(std::string(l.where) + ": must be a whole number"), std::string::npos)
                << l.name << " with " << bad << ": " << error;
        }
    }
}

TEST_F(DataLoadersTest, NumbersPastADoubleAndNonFiniteValuesAreRefused) {
    // JSON text cannot hold inf, but a number too large for a double is a parse failure, not a crash.
    EXPECT_NE(Sprite(R"({"sprites": {}, "outlineWidth": 1e999})").find("coin.json: not valid JSON"),
              std::string::npos);
    EXPECT_NE(
        Recipe(R"({"layers": [{"type": "noise", "duration": 1e999}]})").find("tick.json: not valid JSON"),
        std::string::npos);
    // Documents built in code can hold them.
    for (double v : {NAN, INFINITY, -INFINITY}) {
        // A json number can hold NaN or infinity when it is set from a double, so the parser's own
        // limit does not cover this path.
        json doc = {{"bones", {{{"name", "a"}, {"y", v}}}}};
        std::string error;
        EXPECT_EQ(SkeletonData::FromJson(doc, &error, "rig.json"), nullptr);
        // The whole message is compared here, so a change to its wording or its separators shows
        // up.
        EXPECT_EQ(error, "rig.json: bones[0].y: must be a finite number");
        json probe = {{"id", "p"}, {"components", {{{"type", "LineRenderer"}, {"width", v}}}}};
        EXPECT_NE(TemplateJson(probe).find("must be a finite number"), std::string::npos) << v;
    }
}

// Reads one small document through the typed getters, first with values that pass, then with one
// failure for each kind of message.
TEST(JsonReader, GettersUseFallbacksAndNameMissingFields) {
    const json doc = json::parse(R"({"speed": 2.5, "count": 3, "on": true, "name": "saw", "at": [1, 2],
                                     "inner": {"list": [1, "x"]}})");
    JsonReader r(doc, "saw.json");
    EXPECT_FLOAT_EQ(r.Float("speed"), 2.5f);
    // The second argument is used when the field is absent; without it, absence is an error, as
    // checked below.
    EXPECT_FLOAT_EQ(r.Float("absent", 7.0f), 7.0f);
    // std::nullopt means no fallback, so the limits can be given while the field stays required.
    // The upper limit counts as allowed: 3 passes with a maximum of 3.
    EXPECT_EQ(r.Int("count", std::nullopt, 0, 3), 3);
    EXPECT_TRUE(r.Bool("on"));
    EXPECT_EQ(r.String("name"), "saw");
    EXPECT_EQ(r.Vec2("at"), glm::vec2(1, 2));
    // Gives "" when nothing is thrown, so a missing error shows up as a plain mismatch.
    auto fails = [](const std::function<void()>& f) -> std::string {
        try {
            f();
        } catch (const DataError& e) {
            return e.what();
        }
        return "";
    };
    EXPECT_EQ(fails([&] { r.Float("absent"); }), "saw.json: absent: is missing");
    EXPECT_EQ(fails([&] { r.Int("count", std::nullopt, 4, 9); }),
              "saw.json: count: must be a whole number from 4 to 9");
    EXPECT_EQ(fails([&] { r.Float("speed", std::nullopt, 0, 1); }),
              "saw.json: speed: must be at least 0 and at most 1");
    // The last argument shuts out the lower limit itself, which turns "at least" into "above". The
    // message leaves out an upper limit of FLT_MAX.
    EXPECT_EQ(fails([&] { r.Float("speed", std::nullopt, 3, FLT_MAX, true); }),
              "saw.json: speed: must be above 3");
    // Readers made from a reader extend its path, so the error for "x" names inner, list and index
    // 1.
    EXPECT_EQ(fails([&] { r.Object("inner").List("list")[1].AsFloat(); }),
              "saw.json: inner.list[1]: must be a number");
    // nlohmann's objects keep their keys sorted, so "at" is the first field that is not allowed,
    // although "count" comes earlier in the text.
    EXPECT_EQ(fails([&] { r.Allow({"speed"}); }), "saw.json: at: unknown field");
    EXPECT_EQ(fails([&] { r.Object("name"); }), "saw.json: name: must be an object");
    // A position of 0 from rfind means the message starts with this text; what follows depends on
    // the parser.
    EXPECT_EQ(fails([&] { JsonReader::Parse("{", "x.json"); }).rfind("x.json: not valid JSON", 0), 0u);
}

}  // namespace
