// Story endings: carried items hold a story back until the last one is home
// (a destroyed one no longer does), a short hide list, the door opening at
// its step, and the introduction shown once.
#include "LevelObjectsFixture.h"
#include "characters/Stories.h"
#include "level_objects/GoalDevices.h"
#include "platform/Prefs.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/audio/AudioSource.h"

namespace objtest {

namespace {
// Plays scripted stories by advancing time and checks which objects show at given moments. The
// StoryTest cases build a chapter from this JSON, set isLevelComplete to let the ending run, then
// move on with Seconds and look objects up by name. With a coolDown of 1.0, A appears in the first
// step and B a second later, and order 2 puts the door in B's step. The introduction cases build
// their own objects and first clear the played flag, which outlasts the object that set it.
const char* kStory = R"({"id": "chapter", "children": [
  {"id": "hand", "name": "Hand"},
  {"id": "key", "name": "Key", "components": [{"type": "MoveToPlayer", "blueHand": "@hand", "redHand": "@hand"}]},
  {"id": "a", "name": "A", "active": false}, {"id": "b", "name": "B", "active": false},
  {"id": "shown", "name": "Shown"},
  {"id": "door", "name": "Door", "components": [{"type": "SkeletonAnimation", "skeleton": "door", "animationName": "lock"}]},
  {"id": "story", "name": "Story", "components": [{"type": "LevelCompleteStory", "objToDisplay": ["@a", "@b"],
     "objToHide": ["@shown"], "coolDown": 1.0, "moveToPlayerObj": ["@key:MoveToPlayer"], "isHasDoor": true,
     "doorAnim": "@door:SkeletonAnimation", "order": 2}]}]})";
}  // namespace

class StoryTest : public ObjectsWorld {
  protected:
    platform::GameObject* chapter = nullptr;
    // Searches by "name", not "id": Find("Key") gives the object that the JSON refers to as
    // "@key". The name must exist under the chapter, because the result is dereferenced at once.
    platform::GameObject* Find(const char* n) { return chapter->transform.Find(n)->gameObject; }
    void SetUp() override {
        SFXManager::Instance()->openDoor = {{"openDoor"}};
        chapter = Chapter(kStory);
    }
};

TEST_F(StoryTest, WaitsForTheKeyThenShowsHidesAndOpensTheDoorAtItsStep) {
    auto* key = Find("Key")->GetComponent<level_objects::MoveToPlayer>();
    gc().isLevelComplete = true;
    // Three seconds would cover both one-second steps, so a hidden A shows that the key is holding
    // the story back.
    Seconds(3.0f);
    EXPECT_FALSE(Find("A")->ActiveSelf()) << "the key is not home";
    key->isCollectDone = true;
    Seconds(1.0f);
    EXPECT_TRUE(Find("A")->ActiveSelf());
    EXPECT_FALSE(Find("Shown")->ActiveSelf());
    EXPECT_EQ(Played("openDoor"), 0);
    Seconds(1.0f);
    EXPECT_TRUE(Find("B")->ActiveSelf()) << "a hide list shorter than the steps is no fault";
    EXPECT_EQ(Played("openDoor"), 1);
    EXPECT_TRUE(gc().storyDone);
    Seconds(3.0f);
    EXPECT_EQ(Played("openDoor"), 1) << "the door opens once";
}

TEST_F(StoryTest, AKeyDestroyedOnTheWayNoLongerHoldsTheStory) {
    // isCollectDone is never set here, so the story can finish only if the destroyed entry stops
    // counting.
    scene().Destroy(Find("Key"));
    gc().isLevelComplete = true;
    Seconds(4.0f);
    EXPECT_TRUE(gc().storyDone);
}

TEST_F(ObjectsWorld, TheIntroductionShowsOncePerInstallation) {
    platform::Prefs::DeleteKey(OpenStory::kPlayedKey);
    const char* intro = R"({"id": "intro", "components": [{"type": "OpenStory", "playTime": 1.0}]})";
    platform::GameObject* first = Chapter(intro);
    Frames(1);
    EXPECT_TRUE(first->ActiveSelf());
    Seconds(1.2f);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(platform::Prefs::GetInt(OpenStory::kPlayedKey), 1);
    platform::GameObject* second = Chapter(intro);
    // No frame runs between building the second object and this check, so the hiding must happen
    // during creation.
    EXPECT_FALSE(second->ActiveSelf()) << "hidden at once";
}

// The shipped introduction: each moment replaces the one before, the monster
// laughs as it fades in and runs off, and the chase has left the screen
// before the story hides.
TEST_F(ObjectsWorld, TheShippedIntroductionPlaysItsMomentsInOrder) {
    platform::Prefs::DeleteKey(OpenStory::kPlayedKey);
    platform::GameObject* story = platform::Instantiate(*platform::Template::Load("templates/open_story"));
    auto shown = [&](const char* name) { return story->transform.Find("WalkIn")->Find(name); };
    // Joins the names of all visible moments with "+", so an overlap such as "Happy+Snatched"
    // fails and the message names both.
    auto only = [&](const char* name) {
        std::string out;
        for (const char* n : {"Start", "Happy", "Snatched", "RunOff", "Chase"})
            if (shown(n)->gameObject->ActiveSelf()) out += std::string(out.empty() ? "" : "+") + n;
        return out == name ? testing::AssertionSuccess() : testing::AssertionFailure() << out << " shows";
    };
    Frames(1);
    EXPECT_TRUE(only("Happy"));
    // The waits add up to about 1.6, 3.1, 4.4, 4.6, 7.8 and 8.1 seconds, so the last two bracket
    // the hide at eight seconds. Changing one wait shifts all the later checks.
    Seconds(1.6f);
    EXPECT_TRUE(only("Snatched"));
    platform::GameObject* moggo = shown("Snatched")->Find("Moggo")->gameObject;
    EXPECT_EQ(moggo->GetComponent<platform::AudioSource>()->lastPlayed, "monsterLaugh");
    EXPECT_LT(moggo->GetComponent<platform::SkeletonAnimation>()->TintAlpha(), 1.0f) << "still fading in";
    Seconds(1.5f);
    EXPECT_TRUE(only("RunOff"));
    platform::Transform* runner = shown("RunOff")->Find("Moggo");
    Seconds(1.3f);
    // Must be read while RunOff is still showing; 0.2 seconds later Chase has replaced it.
    EXPECT_GT(runner->Position().x, 6.0f) << "the monster ran off the right edge with the doll";
    Seconds(0.2f);
    EXPECT_TRUE(only("Chase"));
    Seconds(3.2f);
    EXPECT_GT(shown("Chase")->Position().x, 6.0f) << "walked off the right edge";
    EXPECT_TRUE(story->ActiveSelf());
    Seconds(0.3f);
    EXPECT_FALSE(story->ActiveSelf()) << "eight seconds after it opened";
}

}  // namespace objtest
