/*
 * Checks the sound clips that ship with the game by measuring their raw samples, with no engine or
 * mixer running. The tests share one library, loaded on first use: one test holds every effect to
 * limits on loudness, length and a quiet end, another looks for a seam in the soundtrack's loop,
 * and the last compares two clips with each other. The name tables must match the shipped clips in
 * both directions, because the library's total size is compared too.
 */
#include <gtest/gtest.h>

#include <memory>

#include "audio/AudioTestUtil.h"
#include "platform/audio/ClipLibrary.h"

using namespace platform;
using namespace audiotest;

namespace {

// Every clip the sound manager holds; the ones it picks from at random come in variants.
const char* const CLIPS[] = {
    "UIClick",       "pickUp",     "collectItem", "openDoor",     "playerDeath",    "tick",
    "tack",          "stingerWin", "cheering",    "monsterLaugh", "monsterHit",     "femaleOuch",
    "electricSpark", "explosion",  "warning",     "switchSound",  "scanMachine",    "tiviNoise",
    "laze",          "accept",     "unlock",      "collectCoin",  "buySuccessful",  "collectEndLevelCoin",
    "pinBlocked",    "pinMove",    "dailyReward", "spinTick",     "itemDailyScale", "unlockNewSkinPopup",
    "failHit"};
// Each of these names is in CLIPS as well, so the total further down adds only the variants beyond
// the first.
const char* const CLIP_SETS[] = {"openDoor", "monsterLaugh", "monsterHit", "pinMove"};

// The load runs once per process. If it fails, the failure is reported in whichever test asked
// first, and later tests get the same library with whatever was loaded.
const ClipLibrary& Shipped() {
    static const auto lib = [] {
        auto l = std::make_unique<ClipLibrary>();
        std::vector<std::string> errors;
        EXPECT_TRUE(l->LoadAll(&errors)) << (errors.empty() ? "" : errors[0]);
        return l;
    }();
    return *lib;
}

}  // namespace

TEST(ShippedSounds, EveryEffectLoadsIsAudibleShortAndEndsSilent) {
    for (const char* name : CLIPS) {
        ClipRef c = Shipped().Get(name);
        ASSERT_NE(c, nullptr) << name << ".json is missing";
        EXPECT_FALSE(c->loopable) << name;
        EXPECT_GT(Rms(c->samples), 0.01) << name;
        EXPECT_LE(Peak(c->samples), 1.0f) << name;
        EXPECT_GT(c->Length(), 0.005) << name;
        EXPECT_LE(c->Length(), 3.0) << name;
        EXPECT_LT(Peak(c->samples, c->SampleCount() - 4), 1e-3f) << name << " ends with a click";
    }
    for (const char* set : CLIP_SETS) EXPECT_GE(Shipped().Variants(set).size(), 2u) << set;
    // Nothing shipped that no one plays.
    size_t expected = std::size(CLIPS) + 1;  // + the soundtrack
    // CLIPS has already counted one clip of the set, so a set of three variants adds two.
    for (const char* set : CLIP_SETS) expected += Shipped().Variants(set).size() - 1;
    EXPECT_EQ(Shipped().Size(), expected);
}

TEST(ShippedSounds, SoundtrackLoopsWithoutASeam) {
    ClipRef music = Shipped().Get("soundtrack");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->loopable);
    EXPECT_GE(music->Length(), 2.0);
    EXPECT_LE(music->Length(), 30.0);
    EXPECT_GT(Rms(music->samples), 0.02);
    // The jump from the last sample back to the first is no bigger than a usual step.
    const auto& s = music->samples;
    float largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
    // A clip with one harsh step inside would let a large jump pass the relative check, so the
    // seam has a fixed limit too.
    EXPECT_LT(std::abs(s.front() - s.back()), 0.05f);
}

TEST(ShippedSounds, TickIsHigherAndShorterThanTack) {
    ClipRef tick = Shipped().Get("tick"), tack = Shipped().Get("tack");
    ASSERT_TRUE(tick && tack);
    // Both rates are twice a frequency, so the factor cancels and tick must start more than an
    // octave above tack.
    EXPECT_GT(ZeroCrossingsPerSecond(tick->samples, 0, At(0.01)),
              2 * ZeroCrossingsPerSecond(tack->samples, 0, At(0.01)));
    EXPECT_LT(tick->Length(), tack->Length());
}
