/*
 * Renders short JSON recipes and measures the samples: length, peak, RMS and zero crossings, taken
 * over windows that At converts from seconds to sample positions. The windows are placed inside
 * one phase of the sound, such as a sustain, a rest or an echo, so that each figure depends on a
 * single feature. Faulty recipes must raise an error that names the file and the field. The last
 * test goes through a real folder, where one bad recipe must not cost the good ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/AudioTestUtil.h"
#include "platform/Log.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Synth.h"

using namespace platform;
using namespace audiotest;

namespace {
AudioClip Make(const char* json) {
    return Synth::FromText(json, "test", "test.json");
}
}  // namespace

TEST(Synth, ToneHasItsLengthPeakOffsetAndSilentEnds) {
    AudioClip c =
        Make(R"({"peak": 0.5, "layers": [{"type": "tone", "freq": 440, "start": 0.1, "duration": 0.2,
        "envelope": {"attack": 0.01, "decay": 0.05, "sustain": 0.5, "release": 0.05}}]})");
    EXPECT_EQ(c.SampleCount(), At(0.3));
    EXPECT_DOUBLE_EQ(c.Length(), 0.3);
    EXPECT_NEAR(Peak(c.samples), 0.5f, 1e-6);
    EXPECT_EQ(Peak(c.samples, 0, At(0.1)), 0.0f) << "nothing before the layer's start";
    EXPECT_LT(Peak(c.samples, At(0.1), At(0.1) + 5), 0.01f) << "attack starts from zero";
    EXPECT_LT(Peak(c.samples, c.SampleCount() - 20), 0.01f) << "release ends in silence";
    // Sustain holds at half the attack's top.
    EXPECT_NEAR(Peak(c.samples, At(0.18), At(0.24)), 0.25f, 0.01f);
}

TEST(Synth, ExponentialDecayFadesAndEndsSilent) {
    // A square wave holds its full level through the cycle, so the readings below follow the
    // envelope and not the shape of the wave.
    AudioClip c = Make(R"({"layers": [{"type": "tone", "wave": "square", "freq": 300, "duration": 0.3,
        "envelope": {"type": "exp", "decay": 0.03}}]})");
    EXPECT_GT(Rms(c.samples, 0, At(0.03)), 10 * Rms(c.samples, At(0.15), At(0.18)));
    EXPECT_LT(Peak(c.samples, c.SampleCount() - 10), 1e-3f);
}

TEST(Synth, SweepAndNotesReachTheirPitches) {
    AudioClip sweep = Make(R"({"layers": [{"type": "tone", "freq": 200, "freqEnd": 800, "duration": 1.0}]})");
    // A wave crosses zero twice a cycle, hence the factor 2. A window of 0.05 s holds about 20
    // crossings, so one more or less moves the rate by 20, which the tolerance of 25 allows for.
    EXPECT_NEAR(ZeroCrossingsPerSecond(sweep.samples, At(0.0), At(0.05)), 2 * 207, 25);
    EXPECT_NEAR(ZeroCrossingsPerSecond(sweep.samples, At(0.95), At(0.99)), 2 * 780, 40);

    // At 120 bpm a beat lasts 0.5 s, so three beats give 1.5 s. A4 is 440 Hz and A5 is 880 Hz,
    // which makes 880 and 1760 crossings a second.
    AudioClip tune =
        Make(R"({"layers": [{"type": "notes", "bpm": 120, "notes": [["A4", 1], ["-", 1], ["A5", 1]]}]})");
    EXPECT_EQ(tune.SampleCount(), At(1.5));
    EXPECT_NEAR(ZeroCrossingsPerSecond(tune.samples, At(0.05), At(0.4)), 880, 10);
    EXPECT_EQ(Peak(tune.samples, At(0.5), At(1.0)), 0.0f) << "the rest is silent";
    EXPECT_NEAR(ZeroCrossingsPerSecond(tune.samples, At(1.05), At(1.4)), 1760, 15);
}

TEST(Synth, MasterGainScalesAndClipsSafely) {
    // The gain applies on top of the requested peak: 0.8 * 0.5 = 0.4.
    AudioClip quiet = Make(R"({"gain": 0.5, "peak": 0.8, "layers": [{"type": "noise", "duration": 0.1}]})");
    EXPECT_NEAR(Peak(quiet.samples), 0.4f, 1e-6);
    AudioClip loud = Make(
        R"({"gain": 5, "layers": [{"type": "noise", "color": "pink", "lowpass": 2000, "duration": 0.1}]})");
    EXPECT_LE(Peak(loud.samples), 1.0f);
    // A clip that came out quiet would also stay below 1; the RMS floor rules that out.
    EXPECT_GT(Rms(loud.samples), 0.5);
}

TEST(Synth, EchoRepeatsTheSoundAndLengthensTheClip) {
    AudioClip c = Make(R"({"echo": {"delay": 0.2, "feedback": 0.5},
        "layers": [{"type": "tone", "freq": 1000, "duration": 0.05}]})");
    // Repeats until they are 60 dB down: 0.5^10 < 0.001.
    EXPECT_EQ(c.SampleCount(), At(0.05 + 10 * 0.2));
    // Each repeat is measured against the first sound, so the overall level of the clip does not
    // matter: 0.5 for the first repeat, then 0.5 * 0.5 = 0.25.
    float first = Peak(c.samples, 0, At(0.05));
    EXPECT_NEAR(Peak(c.samples, At(0.2), At(0.25)) / first, 0.5f, 0.02f);
    EXPECT_NEAR(Peak(c.samples, At(0.4), At(0.45)) / first, 0.25f, 0.02f);
    EXPECT_EQ(Peak(c.samples, At(0.06), At(0.19)), 0.0f);
}

TEST(Synth, LoopWrapsItsTailToTheStartWithoutASeam) {
    // The tone runs from 0.9 s to 1.1 s in a clip of 1.0 s, so its last 0.1 s lands at the start,
    // and 0.1 s to 0.9 s stays silent. The windows below keep 0.01 s clear of those edges.
    AudioClip c = Make(R"({"loop": true, "duration": 1.0,
        "layers": [{"type": "tone", "freq": 500, "start": 0.9, "duration": 0.2}]})");
    EXPECT_TRUE(c.loopable);
    EXPECT_EQ(c.SampleCount(), At(1.0));
    EXPECT_GT(Peak(c.samples, 0, At(0.09)), 0.5f) << "the part past the end plays at the start";
    EXPECT_EQ(Peak(c.samples, At(0.11), At(0.89)), 0.0f);
    EXPECT_LT(std::abs(c.samples.back() - c.samples.front()), 0.1f);
}

TEST(Synth, BadRecipeNamesFileAndField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Messages are searched for as substrings, so an entry may give just the beginning, as "must
    // be one of" does for the type. Indices count from 0: the bad wave in the second layer is
    // reported as layers[1].
    const Case cases[] = {
        {R"({"layers": [)", "bad.json: not valid JSON"},
        {R"({})", "bad.json: layers: is missing"},
        {R"({"layers": []})", "bad.json: layers: must be a non-empty list"},
        {R"({"layers": [{"type": "tone", "duration": 0.1}]})", "bad.json: layers[0].freq: is missing"},
        {R"({"layers": [{"type": "tone", "freq": -5, "duration": 0.1}]})",
         "bad.json: layers[0].freq: must be above 0"},
        {R"({"layers": [{"type": "tone", "freq": "high", "duration": 0.1}]})",
         "bad.json: layers[0].freq: must be a number"},
        {R"({"layers": [{"type": "noise", "duration": 0.1}, {"type": "tone", "wave": "sqare", "freq": 5, "duration": 1}]})",
         "bad.json: layers[1].wave: must be one of sine, square, triangle, saw"},
        {R"({"layers": [{"type": "chord"}]})", "bad.json: layers[0].type: must be one of"},
        {R"({"layers": [{"freq": 440, "duration": 0.1}]})", "bad.json: layers[0].type: is missing"},
        {R"({"layers": [{"type": "tone", "frq": 440, "duration": 0.1}]})",
         "bad.json: layers[0].frq: unknown field"},
        {R"({"layers": [{"type": "noise", "duration": 0.1, "envelope": {"type": "exp"}}]})",
         "bad.json: layers[0].envelope.decay: is missing"},
        {R"({"layers": [{"type": "notes", "notes": [["C4", 1], ["H4", 1]]}]})",
         "bad.json: layers[0].notes[1]: unknown pitch 'H4'"},
        {R"({"layers": [{"type": "notes", "notes": [["C4"]]}]})",
         "bad.json: layers[0].notes[0]: must be [pitch, beats]"},
        {R"({"echo": {"delay": 0.1, "feedback": 1.2}, "layers": [{"type": "noise", "duration": 0.1}]})",
         "bad.json: echo.feedback: must be"},
        {R"({"layers": [{"type": "noise", "duration": 100}]})",
         "bad.json: layers[0].duration: must be above 0 and at most 60"},
    };
    for (const Case& c : cases) {
        try {
            Synth::FromText(c.json, "bad", "bad.json");
            // Reached when nothing was thrown. An exception of another type leaves the loop and
            // fails the test.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const RecipeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << e.what() << "\nwanted: " << c.message;
        }
    }
}

TEST(ClipLibrary, LoadsGoodRecipesLogsBadOnesAndFindsVariants) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() /
                   ("longreach-sounds-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // The seed can repeat between runs, so a folder left by an aborted run is cleared first; a
    // leftover recipe would show up in Names.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const char* good = R"({"layers": [{"type": "tone", "freq": 440, "duration": 0.05}]})";
    for (const char* name : {"door", "door_2", "door_3", "bell"})
        std::ofstream(dir / (std::string(name) + ".json")) << good;
    std::ofstream(dir / "broken.json") << R"({"layers": [{"type": "tone", "duration": 0.05}]})";
    std::ofstream(dir / "notes.txt") << "not a recipe";

    ClipLibrary lib;
    LogCapture log;
    std::vector<std::string> errors;
    // One bad recipe makes the result false, yet the four good clips stay usable. The text file
    // appears in neither the errors nor the names.
    EXPECT_FALSE(lib.LoadFolder(dir.string(), &errors));
    EXPECT_EQ(errors, std::vector<std::string>{"broken.json: layers[0].freq: is missing"});
    EXPECT_TRUE(log.Contains("broken.json: layers[0].freq: is missing"));
    EXPECT_EQ(lib.Names(), (std::vector<std::string>{"bell", "door", "door_2", "door_3"}));
    ASSERT_NE(lib.Get("bell"), nullptr);
    EXPECT_EQ(lib.Get("bell")->name, "bell");
    EXPECT_EQ(lib.Get("broken"), nullptr);
    auto doors = lib.Variants("door");
    ASSERT_EQ(doors.size(), 3u);
    EXPECT_EQ(doors[2]->name, "door_3");
    EXPECT_TRUE(lib.Variants("gong").empty());

    EXPECT_FALSE(ClipLibrary().LoadFolder((dir / "missing").string()));
    fs::remove_all(dir);
}
