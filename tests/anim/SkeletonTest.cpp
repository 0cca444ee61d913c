/*
 * Checks skeletal animation on a small rig read from the fixture directory. Each test builds its
 * own SkeletonState over the shared, constant rig data, sets an animation or skin, advances time
 * with Update and reads the result from ComputePose. Expected positions and times are worked out
 * by hand from the rig. The later tests cover unknown names, a state with no rig and rig files
 * that must be refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"
#include "platform/anim/Skeleton.h"

using namespace platform;

namespace {

// Loaded on the first call and shared by the tests, which works because the data is const and
// playback state lives in SkeletonState. A failed load is kept as null too.
std::shared_ptr<const SkeletonData> Hero() {
    static auto rig = SkeletonData::Load(std::string(LONGREACH_FIXTURE_DIR) + "/skeletons/hero.json");
    return rig;
}

// Returns a reference into the given pose, so with a temporary pose use it within the same
// expression or copy it. A missing part records a failure and yields an empty pose, which lets the
// test go on without a crash.
const PartPose& Part(const std::vector<PartPose>& pose, const std::string& name) {
    for (const auto& p : pose)
        if (*p.name == name) return p;
    static PartPose none;
    ADD_FAILURE() << "no part " << name;
    return none;
}

void ExpectNear(glm::vec2 a, glm::vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
}

}  // namespace

TEST(Skeleton, SetupPoseFollowsTheBoneHierarchyInDrawOrder) {
    // An assertion rather than an expectation: with no rig, nothing after it could be checked.
    ASSERT_TRUE(Hero());
    SkeletonState s(Hero());
    EXPECT_TRUE(s.IsBuilt());
    const auto pose = s.ComputePose();
    ASSERT_EQ(pose.size(), 3u);
    EXPECT_EQ(*pose[0].name, "shadow");
    EXPECT_EQ(*pose[1].name, "torso");
    EXPECT_EQ(*pose[2].name, "hand");
    ASSERT_NE(pose[0].shape, nullptr);
    // The shape is kept as JSON, so its value is compared as a double.
    EXPECT_EQ((*pose[0].shape)["circle"], 0.4);
    EXPECT_EQ(pose[0].color, glm::vec4(0, 0, 0, 0.5f));
    // The hand sits 1 along an arm turned 90 degrees at (0.5, 1).
    ExpectNear(Part(pose, "hand").position, {0.5f, 2.0f});
    EXPECT_NEAR(Part(pose, "hand").rotation, 90.0f, 1e-4f);
}

TEST(Skeleton, AnimationPosesBonesAndParts) {
    SkeletonState s(Hero());
    auto wave = s.SetAnimation(0, "wave", false);
    EXPECT_FLOAT_EQ(wave->duration, 0.5f);  // from its last key
    s.tint.a = 0.5f;
    // Half of the 0.5 second animation, so the arm has made 45 of its 90 degrees.
    s.Update(0.25f);
    auto pose = s.ComputePose();
    const auto& hand = Part(pose, "hand");
    // Arm at 90 + 45 degrees, scaled 1.5: hand 1.5 along that direction from (0.5, 1).
    ExpectNear(hand.position, glm::vec2(0.5f, 1.0f) + 1.5f * glm::vec2(-std::sqrt(0.5f), std::sqrt(0.5f)));
    EXPECT_NEAR(hand.rotation, 135.0f, 1e-4f);
    ExpectNear(hand.scale, {1.5f, 1.5f});
    EXPECT_NEAR(hand.color.a, 0.25f, 1e-5f);  // half faded by the animation, times tint 0.5
    EXPECT_FALSE(Part(pose, "shadow").visible);

    s.Update(10.0f);  // holds the last frame
    pose = s.ComputePose();
    // 90 degrees from the setup pose plus the full 90 of the animation.
    EXPECT_NEAR(Part(pose, "hand").rotation, 180.0f, 1e-4f);
    EXPECT_EQ(Part(pose, "hand").color.a, 0.0f);
}

TEST(Skeleton, TimeLoopAndTimeScale) {
    SkeletonState s(Hero());
    int completions = 0;
    auto idle = s.SetAnimation(0, "idle", true);
    idle->timeScale = 2.0f;
    idle->onComplete = [&](TrackEntry&) { ++completions; };
    s.Update(0.125f);
    // 0.125 seconds at double speed moves the track by 0.25.
    EXPECT_FLOAT_EQ(idle->trackTime, 0.25f);
    EXPECT_NEAR(Part(s.ComputePose(), "torso").position.y, 1.1f, 1e-5f);
    // Another 0.75 brings the track to 1.0, the length of idle. Landing exactly on the end must
    // count as a completion and wrap the animation time to 0.
    s.Update(0.375f);  // exactly one loop
    EXPECT_TRUE(idle->complete);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(idle->AnimationTime(), 0.0f);
    // Adds 2.5, taking the track from 1.0 to 3.5. It passes 2.0 and 3.0 in one step, and each must
    // call onComplete, so the count goes from 1 to 3.
    s.Update(1.25f);  // 3.5 loops in all
    EXPECT_EQ(completions, 3);
    EXPECT_FLOAT_EQ(idle->AnimationTime(), 0.5f);

    // Once through: completes once and holds the end.
    auto once = s.SetAnimation(0, "idle", false);
    once->onComplete = [&](TrackEntry&) { ++completions; };
    // The new entry has its own time scale of 1, not the 2 of the entry it replaced, so it is
    // still short of the end.
    s.Update(0.75f);
    EXPECT_FALSE(once->complete);
    s.Update(5.0f);
    // A second long step past the end must not complete it again: the count is 4, not 5.
    s.Update(5.0f);
    EXPECT_TRUE(once->complete);
    EXPECT_EQ(completions, 4);
    EXPECT_FLOAT_EQ(once->AnimationTime(), 1.0f);
    EXPECT_FLOAT_EQ(idle->trackTime, 3.5f);  // the replaced entry stopped advancing
}

TEST(Skeleton, CompletionCallbackMayStartTheNextAnimation) {
    SkeletonState s(Hero());
    auto wave = s.SetAnimation(0, "wave", true);
    wave->onComplete = [&](TrackEntry&) { s.SetAnimation(0, "idle", true); };
    s.Update(2.0f);  // four wave loops due, but the first one switches to idle
    EXPECT_EQ(s.AnimationName(), "idle");
    // The time left over from the long step is not passed on to the new animation, which starts at
    // 0.
    EXPECT_FLOAT_EQ(s.Current()->trackTime, 0.0f);
}

TEST(Skeleton, AnimationNameSetterDoesNotRestart) {
    SkeletonState s(Hero());
    s.loop = true;
    s.SetAnimationName("idle");
    s.Update(0.5f);
    s.SetAnimationName("idle");
    // Setting the name that already plays keeps its entry; a restart would show 0 here.
    EXPECT_FLOAT_EQ(s.Current()->trackTime, 0.5f);
    EXPECT_TRUE(s.Current()->loop);
    // The loop flag is read when a new animation starts, so it is set before the name.
    s.loop = false;
    s.SetAnimationName("wave");
    EXPECT_EQ(s.AnimationName(), "wave");
    EXPECT_FALSE(s.Current()->loop);
}

TEST(Skeleton, SkinsSwapSpritesAndColours) {
    LogCapture log;
    SkeletonState s(Hero());
    EXPECT_TRUE(s.SetSkin("2"));
    // Copied, because the pose it comes from is gone at the end of the statement.
    auto torso = Part(s.ComputePose(), "torso");
    EXPECT_EQ(torso.sprite, "hero_torso_red");
    EXPECT_NEAR(torso.color.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(Part(s.ComputePose(), "hand").sprite, "hero_hand");  // not in the skin

    EXPECT_FALSE(s.SetSkin("99"));
    EXPECT_TRUE(log.Contains("skeleton \"hero\": no skin named \"99\""));
    // A refused skin leaves the one in use and its sprites as they were.
    EXPECT_EQ(s.SkinName(), "2");
    EXPECT_EQ(Part(s.ComputePose(), "torso").sprite, "hero_torso_red");

    EXPECT_TRUE(s.SetSkin("1"));
    EXPECT_EQ(Part(s.ComputePose(), "torso").sprite, "hero_torso");
}

TEST(Skeleton, UnknownAnimationsAndUnbuiltStatesNeverCrash) {
    LogCapture log;
    SkeletonState s(Hero());
    auto none = s.SetAnimation(0, "dance", true);
    // An unknown name still gives a non-null entry, so callers can set its fields without a check,
    // yet nothing becomes current.
    ASSERT_NE(none, nullptr);
    none->timeScale = 3.0f;  // inert, but writable
    EXPECT_EQ(s.Current(), nullptr);
    auto idle = s.SetAnimation(0, "idle", true);
    // With something playing, the unknown name returns that playing entry, so changes made through
    // the result affect idle.
    EXPECT_EQ(s.SetAnimation(0, "dance", false), idle);
    EXPECT_EQ(s.AnimationName(), "idle");
    EXPECT_TRUE(log.Contains("skeleton \"hero\": no animation named \"dance\""));

    SkeletonState empty;
    EXPECT_FALSE(empty.IsBuilt());
    EXPECT_NE(empty.SetAnimation(0, "idle", true), nullptr);
    EXPECT_FALSE(empty.SetSkin("1"));
    empty.Update(1.0f);
    EXPECT_TRUE(empty.ComputePose().empty());
}

TEST(Skeleton, MalformedRigsAreRejected) {
    // Each text breaks one rule, among them: a repeated bone name, a parent listed after its
    // child, a number given as text, an unknown bone or part, a five-digit colour and a negative
    // duration.
    const char* cases[] = {
        R"([])",
        R"({"bones": []})",
        R"({"bones": [{"name": "a"}, {"name": "a"}]})",
        R"({"bones": [{"name": "b", "parent": "a"}, {"name": "a"}]})",
        R"({"bones": [{"name": "a", "x": "1"}]})",
        R"({"bones": [{"name": "a"}], "parts": [{"name": "p", "bone": "zz"}]})",
        R"({"bones": [{"name": "a"}], "parts": [{"name": "p", "bone": "a", "color": "#12345"}]})",
        R"({"bones": [{"name": "a"}], "skins": {"s": {"p": {}}}})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"zz": {}}}}})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [[0, 1, 2]]}}}}})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"duration": -1}}})",
    };
    for (const char* text : cases) {
        std::string error;
        // Every text is valid JSON, so parse succeeds and the refusal comes from FromJson, which
        // must also fill in a reason.
        EXPECT_EQ(SkeletonData::FromJson(nlohmann::json::parse(text), &error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    LogCapture log;
    EXPECT_EQ(SkeletonData::Load(std::string(LONGREACH_FIXTURE_DIR) + "/skeletons/missing.json"), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("cannot read"));
}
