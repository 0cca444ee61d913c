// The device chapters played with chains of ordinary gestures: a locked
// button pressed before its key, the key fetched and the hand hurried back
// to the button before it is home, then pressed again; a blinking beam
// crossed while it is lit, while it is out, and by an arm left in its way
// when it lights again; a television switched on and off and on again
// around a tape that rests on it.
#include <cmath>

#include "ChapterPlay.h"
#include "level_objects/Electricity.h"
#include "level_objects/GoalDevices.h"
#include "platform/render/SpriteRenderer.h"

using glm::vec2;
using scenario::ChapterPlay;

namespace {

constexpr const char* kKey1 = "key1";  // key at (-3.2, -2.5), locked button at (3.6, -7.2), beam at y = 1
constexpr const char* kDoor1 =
    "door1";  // beam at y = 0 out every other 2 s from the start, door button at (2.5, 4)
constexpr const char* kTivi3 = "tivi3";  // the player on a ledge against the knob of the tape's pin at (2.2,
                                         // 1), a handle at (-1.8, 4.4), the set's wall switch at (-4.8, 0.5)

class DevicePlay : public ChapterPlay {
  protected:
    // Drags the blue hand from where it is to `to` and lets go there.
    void ReleaseBlueAt(vec2 to, int dragFrames = 25) {
        Down(Blue()->HandPosition());
        Frames(1);
        DragTo(to, dragFrames);
        Frames(5);
        Up();
        Frames(1);
    }
    // Until the hand has drawn back to its rest point (and one frame more).
    void WaitHome(PlayerController* hand, int maxFrames = 400) {
        for (int i = 0; i < maxFrames && (hand->isDraging || hand->index >= 0); ++i) Frames(1);
        Frames(1);
        ASSERT_LT(glm::distance(hand->HandPosition(), hand->originalPoint), 1e-4f);
    }
    std::string ButtonLook() {
        return Find("LockedButton")->GetComponent<platform::SpriteRenderer>()->sprite;
    }
};

TEST_F(DevicePlay, LockedButtonBeforeTheKeyWhileItRidesHomeAndAfterItIsHome) {
    Start(kKey1);
    auto* button = Find("LockedButton")->GetComponent<level_objects::LazeButtonController>();
    auto* key = Find("Key")->GetComponent<level_objects::MoveToPlayer>();
    platform::GameObject* beam = Find("Beam");
    ASSERT_TRUE(button && key && beam);
    EXPECT_EQ(ButtonLook(), "button_locked");

    // Pressed before anything: the switch sound, the beam stays on, still padlocked.
    ReleaseBlueAt({3.6f, -7.0f});
    EXPECT_TRUE(beam->ActiveSelf());
    EXPECT_EQ(ButtonLook(), "button_locked");
    WaitHome(Blue());

    // Fetch the key and grab the hand again on its way back, hurrying to the button.
    ReleaseBlueAt({-3.2f, -2.5f});
    ASSERT_TRUE(key->letMove);
    Frames(6);
    ASSERT_GE(Blue()->index, 0) << "on its way back";
    ReleaseBlueAt({3.6f, -7.0f}, 15);
    EXPECT_FALSE(key->isCollectDone) << "the key rode along but is not home";
    EXPECT_TRUE(beam->ActiveSelf());
    EXPECT_FALSE(gc().isLevelComplete);
    EXPECT_EQ(ButtonLook(), "button_locked");

    WaitHome(Blue());
    Frames(2);
    EXPECT_TRUE(key->isCollectDone);
    EXPECT_EQ(ButtonLook(), "button_blue_hand_on") << "the padlock comes off when the key is home";
    EXPECT_TRUE(beam->ActiveSelf()) << "but only the press opens it";
    EXPECT_FALSE(gc().isLevelComplete);

    ReleaseBlueAt({3.6f, -7.0f});
    EXPECT_FALSE(beam->ActiveSelf());
    EXPECT_EQ(ButtonLook(), "button_blue_hand_off");
    EXPECT_FALSE(gc().isRestartLevel);
    Frames(30);
    EXPECT_TRUE(gc().isLevelComplete);
}

TEST_F(DevicePlay, ScannerEmptiedUnderAHeldHandOpensOnlyAtTheRelease) {
    Start("scan1");  // the blue hand's scanner at (2.4, 2.5)
    Down(Blue()->HandPosition());
    Frames(1);
    DragTo({2.4f, 2.5f}, 40);
    Frames(300);  // the bar emptied long ago; the finger still holds the hand
    auto* scanner = engine->GetScene().FindAll<level_objects::Scanner>(true).front();
    EXPECT_TRUE(scanner->turnoff);
    EXPECT_FALSE(gc().isLevelComplete);
    Up();
    Frames(1);
    EXPECT_FALSE(scanner->turnoff);  // opened in the release frame
    Frames(95);
    EXPECT_TRUE(gc().isLevelComplete);
}

TEST_F(DevicePlay, BlinkingBeamCutsTheArmOnlyWhileItIsLit) {
    struct Case {
        const char* what;
        float crossAt;  // seconds after the chapter starts
        vec2 to;
        int holdFrames;  // before letting go
        bool failed;
    } cases[] = {
        {"crossed while lit", 1.2f, {2.5f, 4.0f}, 5, true},
        {"crossed while out, let go on the door button in time", 2.2f, {2.5f, 4.0f}, 5, false},
        {"crossed while out, held across its line until it lights", 2.2f, {2.5f, 2.0f}, 130, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(kDoor1, static_cast<int>(c.crossAt * 60.0f));
        platform::GameObject* beam = Find("Beam");
        ASSERT_EQ(beam->ActiveSelf(), c.crossAt < 2.0f);
        Down(Blue()->originalPoint);
        Frames(1);
        DragTo(c.to, 20);
        Frames(c.holdFrames);
        EXPECT_EQ(gc().isLevelFalse || gc().isRestartLevel, c.failed) << "cut while the finger holds it";
        Up();
        Frames(120);
        EXPECT_EQ(gc().isRestartLevel, c.failed) << "the failure sequence ran";
        EXPECT_EQ(gc().isLevelComplete, !c.failed);
    }
}

TEST_F(DevicePlay, TelevisionSwitchedOnAndOffTakesTheTapeOnlyWhenItIsOn) {
    Start(kTivi3, 10);
    platform::GameObject* tvOn = Find("Television");
    platform::GameObject* tape = Find("Tape");
    ASSERT_TRUE(tvOn && tape);
    // The red hand pulls the player off the ledge, away from the pin's knob.
    Down(Red()->HandPosition());
    Frames(1);
    DragTo({-1.8f, 4.4f}, 20);
    Frames(5);
    Up();
    Frames(120);
    auto press = [&] {
        ReleaseBlueAt({-4.5f, 0.5f}, 15);
        WaitHome(Blue());
    };
    press();
    EXPECT_TRUE(tvOn->ActiveSelf());
    press();
    EXPECT_FALSE(tvOn->ActiveSelf());
    ASSERT_FALSE(gc().isRestartLevel);

    Down({2.6f, 0.9f});  // pull the pin
    Frames(4);
    Up();
    Frames(150);
    EXPECT_TRUE(tape->ActiveSelf()) << "the dark set does not take it";
    const vec2 rest = vec2(tape->transform.Position());
    EXPECT_TRUE(std::abs(rest.x - 2.4f) < 0.7f && std::abs(rest.y + 6.1f) < 0.3f)
        << "it rests on the set, at " << rest.x << ", " << rest.y;
    EXPECT_FALSE(gc().isLevelComplete);

    ReleaseBlueAt({-4.5f, 0.5f}, 15);
    Frames(2);
    EXPECT_FALSE(tape->ActiveSelf());
    EXPECT_EQ(tvOn->GetComponent<platform::SpriteRenderer>()->sprite, "television_noise");
    EXPECT_FALSE(gc().isLevelComplete);
    Frames(90);
    EXPECT_TRUE(gc().isLevelComplete);
    EXPECT_FALSE(gc().isRestartLevel);
}

}  // namespace
