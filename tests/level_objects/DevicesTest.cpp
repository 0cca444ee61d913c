// Beams, switch buttons, scanners and hints in a real world: what a beam
// kills and in which order, the beam traced before it meets anything, locked
// buttons before and after the key, a scanner's bar resting at exactly 0, a
// failed level that a device never completes later, and the tutorial text.
#include "LevelObjectsFixture.h"
#include "level_objects/Electricity.h"
#include "level_objects/GoalDevices.h"
#include "level_objects/Hints.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Widgets.h"
#include "ui/Accessibility.h"

using namespace level_objects;

namespace objtest {

namespace {
// A beam leaving (-4, 0) to the right; nothing stops it unless a test adds a wall.
const char* kBeam = R"({"id": "chapter", "children": [
  {"id": "beam", "name": "Beam", "components": [{"type": "LineRenderer"},
     {"type": "ElectricLine", "textures": []}]},
  {"id": "emitter", "name": "Emitter", "position": [-4, 0], "components": [
     {"type": "ElectricMachineController", "electricLine": "@beam:LineRenderer", "firstPoint": "@first",
      "launcher": "@launcher", "obstacleMask": ["Obstacle"], "playerMask": ["Player"], "monsterMask": ["Moggo"]}],
   "children": [{"id": "launcher", "name": "L", "position": [-0.3, 0]}, {"id": "first", "name": "F"}]}]})";

// A and B each name the other's bar as otherProcess. C claims a partner but names none, and it
// shares BarA with A.
const char* kScanners = R"({"id": "chapter", "children": [
  {"id": "barA", "name": "BarA", "components": [{"type": "Image", "fillMethod": "Horizontal"}]},
  {"id": "barB", "name": "BarB", "components": [{"type": "Image", "fillMethod": "Horizontal"}]},
  {"id": "a", "name": "A", "components": [{"type": "Scanner", "processBar": "@barA:Image", "isHasAnother": true,
      "otherProcess": "@barB:Image"}]},
  {"id": "b", "name": "B", "components": [{"type": "Scanner", "processBar": "@barB:Image", "isHasAnother": true,
      "otherProcess": "@barA:Image"}]},
  {"id": "c", "name": "C", "components": [{"type": "Scanner", "processBar": "@barA:Image", "isHasAnother": true}]}]})";
}  // namespace

// The LineRenderer sits on the Beam object and the controller on the Emitter, so a test can switch
// the beam off while its emitter stays active.
class BeamTest : public ObjectsWorld {
  protected:
    platform::LineRenderer* line = nullptr;
    void SetUp() override {
        platform::GameObject* chapter = Chapter(kBeam);
        line = chapter->transform.Find("Beam")->gameObject->GetComponent<platform::LineRenderer>();
    }
};

TEST_F(BeamTest, IsTracedToItsMaximumLengthBeforeItMeetsAnythingAndStopsAtAWall) {
    Frames(1);
    ASSERT_EQ(line->PositionCount(), 2) << "drawn and tested from the first frame";
    // The beam starts at x -4 and nothing is in its way, so its end lies a full MAX_LENGTH to the
    // right.
    EXPECT_NEAR(line->points[1].x, -4.0f + ElectricMachineController::MAX_LENGTH, 1e-3f);
    // The four numbers are left, bottom, right and top, so the wall's near face is at x 2 and the
    // beam must end there.
    Box(2, -1, 3, 1, "Obstacle");
    Frames(1);
    EXPECT_NEAR(line->points[1].x, 2.0f, 1e-3f);
    EXPECT_FALSE(gc().isLevelFalse);
}

TEST_F(BeamTest, KillsOnlyThePlayerWhenItCrossesBothAndSparesADeadMonster) {
    // The first three flags set the scene and the last two are the expected result. With both in
    // the beam only the player is hit, and a monster that was dead before stays dead.
    struct Case {
        bool player, monster, monsterDead;
        bool failed, monsterKilled;
    } cases[] = {{true, true, false, true, false},
                 {false, true, false, false, true},
                 {false, true, true, false, true}};
    for (const Case& c : cases) {
        gc().ResetDataLevel();
        gc().isMoggoDead = c.monsterDead;
        std::vector<platform::GameObject*> made;
        if (c.player) made.push_back(Box(0, -1, 1, 1, "Player", "Player"));
        // Stands nearer the emitter than the player does, so the first case shows that the player
        // comes first whatever the distance.
        if (c.monster) made.push_back(Box(-2, -1, -1.5f, 1, "Moggo", "Moggo"));
        Frames(2);
        EXPECT_EQ(gc().AttemptOutcome() == GameController::Outcome::Lost, c.failed) << c.player << c.monster;
        EXPECT_EQ(gc().isMoggoDead, c.monsterKilled) << c.player << c.monster;
        // The sound marks a fresh kill: one for the living monster, none for the one already dead.
        EXPECT_EQ(Played("monsterHit"), c.monsterKilled && !c.monsterDead ? 1 : 0);
        for (auto* o : made) scene().Destroy(o);
        // Played counts since the last clear, so one case's hit sound would otherwise be counted
        // in the next. The frame after it lets the destroyed boxes go before new ones are made.
        played().clear();
        Frames(1);
    }
}

TEST_F(BeamTest, SwitchedOffItHarmsNobody) {
    // Only the line's object goes off. The emitter keeps running and must not hit anything with a
    // beam that is not shown.
    line->gameObject->SetActive(false);
    Box(0, -1, 1, 1, "Player", "Player");
    Frames(3);
    EXPECT_FALSE(gc().isLevelFalse);
}

// Builds a chapter with one button, one beam and one key, then presses the button directly. Make
// has to come first in each test, since it fills the pointers the other helpers use.
class ButtonTest : public ObjectsWorld {
  protected:
    platform::GameObject* beam = nullptr;
    LazeButtonController* button = nullptr;
    MoveToPlayer* key = nullptr;
    // locked sets isHasLock and withKey fills hasKey. The two are separate, because a lock with an
    // empty key list opens on its first press. isRedButton is written only when asked for, so the
    // other tests run on its default.
    void Make(bool locked, bool withKey, bool red = false) {
        // The sound list needs an entry for Played to count "unlock" by name.
        SFXManager::Instance()->unlock = {"unlock"};
        std::string text = R"({"id": "chapter", "children": [
          {"id": "beam", "name": "Beam"},
          {"id": "hand", "name": "Hand"},
          {"id": "key", "name": "Key", "components": [{"type": "MoveToPlayer", "blueHand": "@hand", "redHand": "@hand"}]},
          {"id": "button", "name": "Button", "components": [{"type": "SpriteRenderer"},
             {"type": "LazeButtonController", "objToDestroy": ["@beam"], "isHasLock": )" +
                           std::string(locked ? "true" : "false") + R"(, "hasKey": )" +
                           std::string(withKey ? R"(["@key:MoveToPlayer"])" : "[]") +
                           (red ? R"(, "isRedButton": true)" : "") + "}]}]}";
        platform::GameObject* chapter = Chapter(text.c_str());
        beam = chapter->transform.Find("Beam")->gameObject;
        button = chapter->transform.Find("Button")->gameObject->GetComponent<LazeButtonController>();
        key = chapter->transform.Find("Key")->gameObject->GetComponent<MoveToPlayer>();
        // One frame lets the button settle its first look before a test reads or presses it.
        Frames(1);
    }
    // Calls Update directly, so exactly one update sees the hand on the button and the mouse going
    // up. Both flags are cleared afterwards, or the next Frames call would press again.
    void Press() {
        button->isTriggerWithHand = true;
        gc().isMouseUp = true;
        button->Update();
        gc().isMouseUp = false;
        button->isTriggerWithHand = false;
    }
    std::string Look() { return button->gameObject->GetComponent<platform::SpriteRenderer>()->sprite; }
};

TEST_F(ButtonTest, ASwitchTogglesItsBeams) {
    Make(false, false);
    // isTurnOff is true while the beam is still lit; the first press puts the beam out and the
    // second lights it again.
    ASSERT_TRUE(button->isTurnOff);
    Press();
    EXPECT_FALSE(beam->ActiveSelf());
    Press();
    EXPECT_TRUE(beam->ActiveSelf());
    // Using the switch counts as progress: this is the flag that makes a HintController fade its
    // bubble.
    EXPECT_TRUE(gc().nextHint);
}

TEST_F(ButtonTest, ARedHandButtonLeftAtTheBlueHandsLooksShowsTheRedHandsInBothStates) {
    Make(false, false, true);
    // The chapter sets isRedButton but names no sprites, so the red looks must come from the
    // button itself, both on and off.
    EXPECT_EQ(Look(), "button_red_hand_on");
    Press();
    EXPECT_EQ(Look(), "button_red_hand_off");
}

TEST_F(ButtonTest, ALockedButtonWaitsForItsKeyThenOpensForGoodAndCompletes) {
    Make(true, true);
    EXPECT_EQ(Look(), "button_locked");
    // Pressed too early: the beam, the sound and the look must all stay as they were.
    Press();
    EXPECT_TRUE(beam->ActiveSelf()) << "the key is not back";
    EXPECT_EQ(Played("unlock"), 0);
    EXPECT_EQ(Look(), "button_locked");
    // Stands in for the key's trip to the hand. The button picks the flag up in its next update
    // and changes its look before any press.
    key->isCollectDone = true;
    Frames(1);
    EXPECT_EQ(Look(), "button_blue_hand_on") << "unlocked look once the key is home";
    Press();
    EXPECT_FALSE(beam->ActiveSelf());
    EXPECT_TRUE(gc().isLevelComplete);
    EXPECT_EQ(Look(), "button_blue_hand_off");
    // Unlike a plain switch, an opened lock ignores further presses, so the beam cannot come back
    // after the level was completed.
    Press();
    EXPECT_FALSE(beam->ActiveSelf()) << "never toggles back";
    EXPECT_EQ(Look(), "button_blue_hand_off");
}

TEST_F(ButtonTest, ALockedButtonWithoutKeyLooksLockedUntilItsFirstPress) {
    Make(true, false);
    EXPECT_EQ(Look(), "button_locked");
    // With no key to wait for, this press unlocks and switches off in one go. The look goes from
    // locked straight to off, and the sound plays once.
    Press();
    EXPECT_FALSE(beam->ActiveSelf());
    EXPECT_EQ(Look(), "button_blue_hand_off");
    EXPECT_EQ(Played("unlock"), 1);
}

TEST_F(ButtonTest, AKeyButtonNeverCompletesAFailedLevel) {
    Make(true, true);
    // Everything else needed for completion is in place, so the failed flag alone must hold it
    // back.
    gc().isLevelFalse = true;
    key->isCollectDone = true;
    Press();
    EXPECT_FALSE(gc().isLevelComplete);
}

// A beam switched on by a button: from (0, 5) straight down, tested once each
// time it comes on; its flash fades three seconds after that.
class ShockTest : public ObjectsWorld {
  protected:
    platform::GameObject* shock = nullptr;
    platform::SpriteRenderer* flash = nullptr;
    void SetUp() override {
        // The beam runs from launcher towards firstPoint: from (0, 5.3) to (0, 5) is straight
        // down. Shock starts inactive, so nothing is tested until SwitchOn.
        platform::GameObject* chapter = Chapter(R"({"id": "chapter", "children": [
          {"id": "launcher", "name": "L", "position": [0, 5.3]}, {"id": "first", "name": "F", "position": [0, 5]},
          {"id": "shock", "name": "Shock", "active": false, "components": [
             {"type": "ElectricShock", "firstPoint": "@first", "launcher": "@launcher", "isTargetLevel": true,
              "moggo": ["Moggo"], "player": ["Player"]}],
           "children": [{"id": "flash", "name": "Flash", "components": [{"type": "SpriteRenderer"},
              {"type": "HideLaze", "isMoggoShock": true}]}]}]})");
        shock = chapter->transform.Find("Shock")->gameObject;
        flash = shock->transform.Find("Flash")->gameObject->GetComponent<platform::SpriteRenderer>();
        Frames(1);
    }
    // Going from inactive to active is what triggers the one test of the beam, and the frame lets
    // it run. On an object that is already active, this would trigger nothing new.
    void SwitchOn() {
        shock->SetActive(true);
        Frames(1);
    }
};

TEST_F(ShockTest, SwitchedOnItKillsWhatItCrossesAndAMonsterThatCompletesTheLevelOutweighsThePlayer) {
    struct Case {
        const char* what;
        bool monster, player, completeBefore;
        bool dead, complete, failed;
    } cases[] = {
        {"the monster alone", true, false, false, true, true, false},
        {"both: both are hit, the completed level is not failed", true, true, false, true, true, false},
        {"on after the level was complete", true, true, true, false, true, false},
        {"the player alone", false, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gc().ResetDataLevel();
        // Off again first, so that the SwitchOn below is a new activation and gives a new test.
        shock->SetActive(false);
        shock->GetComponent<ElectricShock>()->isTargetLevel = true;  // spent by the last kill
        std::vector<platform::GameObject*> made;
        // Made after the beam: the beam looks for what it hits when it comes on.
        if (c.monster) made.push_back(Box(-0.5f, -2, 0.5f, 0, "Moggo", "Moggo"));
        // The player stands below the monster in the same line. The beam passes through the
        // monster and reaches both, which is why the completed level has to outweigh the player's
        // hit.
        if (c.player) made.push_back(Box(-0.5f, -6, 0.5f, -4, "Player", "Player"));
        // Set after the reset, or it would not last. With the level already complete the beam must
        // do nothing, not even kill the monster.
        gc().isLevelComplete = c.completeBefore;
        Frames(1);
        SwitchOn();
        // Gives a late effect time to show, so that a failure arriving some frames after the kill
        // would be caught.
        Frames(5);
        EXPECT_EQ(gc().isMoggoDead, c.dead);
        EXPECT_EQ(gc().isLevelComplete, c.complete);
        // Here the failure is read from isRestartLevel, where the beam tests above read
        // AttemptOutcome or isLevelFalse.
        EXPECT_EQ(gc().isRestartLevel, c.failed);
        for (auto* o : made) scene().Destroy(o);
    }
}

TEST_F(ShockTest, ItsFlashStaysThreeSecondsThenFadesInASecondAndTheObjectStaysOn) {
    SwitchOn();
    Seconds(2.9f);
    EXPECT_FLOAT_EQ(flash->color.a, 1.0f);
    // About 3.5 seconds in, half a second into a one-second fade, so alpha is near 0.5. The bounds
    // leave room for the exact frame the fade starts on.
    Seconds(0.6f);
    EXPECT_GT(flash->color.a, 0.0f);
    EXPECT_LT(flash->color.a, 0.6f);
    Seconds(0.6f);
    EXPECT_LE(flash->color.a, 0.0f);
    // Only the alpha goes to zero; the object stays active in the hierarchy.
    EXPECT_TRUE(flash->gameObject->ActiveInHierarchy());
}

TEST_F(ObjectsWorld, TheBeamTextureStepsAtItsRateFromTheSecondAndWrapsAfterTheLast) {
    platform::GameObject* chapter = Chapter(R"({"id": "chapter", "children": [
      {"id": "beam", "name": "Beam", "components": [{"type": "LineRenderer", "texture": "a"},
         {"type": "ElectricLine", "textures": ["a", "b", "c"], "fps": 10}]}]})");
    auto* line = chapter->transform.Find("Beam")->gameObject->GetComponent<platform::LineRenderer>();
    std::string seen;
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
        // A letter is added only when the texture differs from the last one noted, so the frames
        // that keep one texture collapse into a single letter.
        if (seen.empty() || seen.back() != line->texture[0]) seen += line->texture;
    }
    // At 10 textures a second each one lasts 6 frames of 1/60 second, so 40 frames hold 6 changes:
    // b, c, a, b, c, a after the first a.
    EXPECT_EQ(seen, "abcabca") << "six changes in 40 frames, the first one to the second texture";
}

TEST_F(ObjectsWorld, TheSparkSoundFollowsItsBeamsUntilTheStoryIsDone) {
    SFXManager::Instance()->electricSpark = {"electricSpark"};
    platform::GameObject* chapter = Chapter(R"({"id": "chapter", "children": [
      {"id": "a", "name": "A", "active": false}, {"id": "b", "name": "B", "active": false},
      {"id": "sound", "name": "Sound", "components": [{"type": "ElectricSoundManager", "electricLine": ["@a", "@b"]}]},
      {"id": "none", "name": "None", "components": [{"type": "ElectricSoundManager", "electricLine": []}]}]})");
    platform::GameObject* a = chapter->transform.Find("A")->gameObject;
    platform::GameObject* b = chapter->transform.Find("B")->gameObject;
    // Longer than the one-second beat, so a sound played without a lit beam would show up here.
    Seconds(1.5f);
    EXPECT_EQ(Played("electricSpark"), 0) << "no beam on, and an empty list counts as none";
    b->SetActive(true);
    Frames(1);
    EXPECT_EQ(Played("electricSpark"), 1) << "at once";
    // The extra 0.05 seconds carries the test safely past the beat at 2 seconds, which makes three
    // plays with the one at the start.
    Seconds(2.05f);
    EXPECT_EQ(Played("electricSpark"), 3) << "then every second";
    a->SetActive(true);
    // Both changes happen between two frames, so the sound manager does not see a moment with no
    // beam on. A restarted sequence would have played at once and given 5.
    b->SetActive(false);
    Seconds(1.0f);
    EXPECT_EQ(Played("electricSpark"), 4) << "one beam still on: the same sequence goes on";
    a->SetActive(false);
    // With both beams off the sequence ends, and lighting one again starts a new one that plays in
    // its first frame.
    Seconds(3.0f);
    EXPECT_EQ(Played("electricSpark"), 4);
    a->SetActive(true);
    Frames(1);
    EXPECT_EQ(Played("electricSpark"), 5);
    // The beam is still lit, so it is the finished story that silences the sound.
    gc().storyDone = true;
    Seconds(3.0f);
    EXPECT_EQ(Played("electricSpark"), 5);
}

TEST_F(ObjectsWorld, TheWarningRepeatsEverySixSecondsAndNeverStartsAgainOnceStopped) {
    SFXManager::Instance()->warning = {"warning"};
    platform::GameObject* chapter = Chapter(R"({"id": "chapter", "children": [
      {"id": "w", "name": "W", "components": [{"type": "Warning"}]}]})");
    platform::GameObject* w = chapter->transform.Find("W")->gameObject;
    Frames(1);
    EXPECT_EQ(Played("warning"), 1);
    // One play came in the first frame, and the next two fall at 6 and 12 seconds.
    Seconds(12.1f);
    EXPECT_EQ(Played("warning"), 3);
    w->SetActive(false);
    Seconds(1.0f);
    w->SetActive(true);
    // Longer than the six-second period, so a restarted or resumed warning would have been heard
    // by now.
    Seconds(7.0f);
    EXPECT_EQ(Played("warning"), 3) << "it does not start again when reactivated";
}

class ScannerTest : public ObjectsWorld {
  protected:
    platform::GameObject* chapter = nullptr;
    platform::Image* barA = nullptr;
    platform::Image* barB = nullptr;
    void SetUp() override {
        SFXManager::Instance()->accept = {"accept"};
        chapter = Chapter(kScanners);
        barA = chapter->transform.Find("BarA")->gameObject->GetComponent<platform::Image>();
        barB = chapter->transform.Find("BarB")->gameObject->GetComponent<platform::Image>();
        // C shares BarA with A and would answer the same release, which would spoil the sound
        // count. Only the last test turns it on.
        chapter->transform.Find("C")->gameObject->SetActive(false);
        Frames(1);
    }
    Scanner* Get(const char* name) {
        return chapter->transform.Find(name)->gameObject->GetComponent<Scanner>();
    }
    // The mouse-up flag is true for exactly one whole frame, so all active scanners see the same
    // release.
    void Release() {
        gc().isMouseUp = true;
        Frames(1);
        gc().isMouseUp = false;
    }
};

TEST_F(ScannerTest, ChainedScannersOpenTogetherOnceBothBarsRestAtZero) {
    // Takes off far more than the bar holds. The scanner needs a bar that rests at exactly 0, so
    // an unclamped negative fill would not do.
    barA->SetFillAmount(barA->fillAmount - 5.0f);
    EXPECT_EQ(barA->fillAmount, 0.0f) << "the fill is clamped as it is written";
    Release();
    // turnoff stays true while the scanner is closed. A's own bar is empty, but B's is not, so the
    // release opens neither.
    EXPECT_TRUE(Get("A")->turnoff) << "the partner's bar is not empty";
    barB->SetFillAmount(0.0f);
    Release();
    EXPECT_FALSE(Get("A")->turnoff);
    EXPECT_FALSE(Get("B")->turnoff);
    // One sound for each of the two scanners, both from the same release.
    EXPECT_EQ(Played("accept"), 2);
    // Opening only starts a delay; the level completes later, within the 1.6 seconds below.
    EXPECT_FALSE(gc().isLevelComplete);
    Seconds(1.6f);
    EXPECT_TRUE(gc().isLevelComplete);
}

TEST_F(ScannerTest, AFailedLevelIsNeverCompletedAfterTheDelay) {
    barA->SetFillAmount(0.0f);
    barB->SetFillAmount(0.0f);
    Release();
    // Fails the level after the scanners have opened but before the delay is over, so the flag has
    // to be checked when the delay ends and not only when it starts.
    gc().isLevelFalse = true;
    Seconds(1.6f);
    EXPECT_FALSE(gc().isLevelComplete);
}

TEST_F(ScannerTest, WithoutItsPartnerItWarnsAndStillOpens) {
    // A and B go off so that C alone answers the release.
    Get("A")->gameObject->SetActive(false);
    Get("B")->gameObject->SetActive(false);
    chapter->transform.Find("C")->gameObject->SetActive(true);
    barA->SetFillAmount(0.0f);
    Frames(1);
    Release();
    // The missing partner counts as satisfied: the scanner logs a warning that names the field and
    // opens on its own bar instead of blocking the level.
    EXPECT_FALSE(Get("C")->turnoff);
    EXPECT_TRUE(log.ContainsSubstring("otherProcess"));
}

// A television on the floor and tapes that fall into it under gravity.
TEST_F(ObjectsWorld, ATapeInTheTelevisionStaysInItsNoiseStaysAndTheLevelCompletesOnce) {
    // Everything falls from its own height, and this sets the order of events: the ball starts
    // just above the set and gets there first, then the tape from y 1, then the one from y 3.
    SFXManager::Instance()->tiviNoise = {"tiviNoise"};
    platform::GameObject* chapter = Chapter(R"({"id": "chapter", "children": [
      {"id": "tivi", "name": "Tivi", "position": [0, -3], "components": [
         {"type": "BoxCollider2D", "size": [1.4, 1.4], "isTrigger": true},
         {"type": "SpriteRenderer", "sprite": "television"}, {"type": "Tivi"}]},
      {"id": "screen", "name": "Screen", "active": false, "components": [{"type": "HideLaze", "isTivi": true}]},
      {"id": "tape", "name": "Tape", "tag": "Tape", "position": [0, 1], "components": [
         {"type": "Rigidbody2D", "bodyType": "Dynamic"}, {"type": "BoxCollider2D", "size": [0.9, 0.55]}]},
      {"id": "tape2", "name": "Tape2", "tag": "Tape", "position": [0, 3], "components": [
         {"type": "Rigidbody2D", "bodyType": "Dynamic"}, {"type": "BoxCollider2D", "size": [0.9, 0.55]}]},
      {"id": "ball", "name": "Ball", "position": [0.3, -2], "components": [
         {"type": "Rigidbody2D", "bodyType": "Dynamic"}, {"type": "CircleCollider2D", "radius": 0.2}]}]})");
    // The floor lies just below the set and stops the ball, which has no part in the rest of the
    // test.
    Box(-3, -4.2f, 3, -3.8f, "Ground");
    auto* tv = chapter->transform.Find("Tivi")->gameObject->GetComponent<platform::SpriteRenderer>();
    platform::GameObject* tape = chapter->transform.Find("Tape")->gameObject;
    platform::GameObject* tape2 = chapter->transform.Find("Tape2")->gameObject;
    Seconds(0.6f);
    EXPECT_EQ(tv->sprite, "television") << "a ball in the set is no tape";
    // At most 120 frames, two seconds, so a tape that misses the set fails the test instead of
    // hanging it. The loop ends in the frame the tape goes in, and the times below count from
    // there.
    int frames = 0;
    while (tape->ActiveSelf() && frames++ < 120) Frames(1);
    ASSERT_FALSE(tape->ActiveSelf()) << "taken in at the first touch";
    EXPECT_EQ(tv->sprite, "television_noise");
    Seconds(1.3f);
    EXPECT_FALSE(tape2->ActiveSelf()) << "the second tape went in too";
    EXPECT_EQ(tv->sprite, "television_noise") << "the noise stays once the tape has gone in";
    EXPECT_FALSE(gc().isLevelComplete);
    Seconds(0.3f);
    EXPECT_TRUE(gc().isLevelComplete);
    // Cleared by hand so that a second completion would be seen. The second tape is already in, so
    // a delay of its own would run out within the next two seconds.
    gc().isLevelComplete = false;
    Seconds(2.0f);
    EXPECT_FALSE(gc().isLevelComplete) << "completes once, not again for the second tape";

    // The tapes changed the picture but played nothing; the sound belongs to the screen object.
    EXPECT_EQ(Played("tiviNoise"), 0);
    platform::GameObject* screen = chapter->transform.Find("Screen")->gameObject;
    // Two activations with a switch-off between them give two plays, without a frame being run.
    screen->SetActive(true);
    screen->SetActive(false);
    screen->SetActive(true);
    EXPECT_EQ(Played("tiviNoise"), 2) << "a screen switched on plays the noise each time";
}

TEST(GuideTextTest, ComposesTheExactRichText) {
    // A space follows the first part, and another sits inside the tag after the coloured words, so
    // the last part joins on without a space of its own.
    EXPECT_EQ(GuideText::Compose("Drag the", "#3A7BE0", "blue hand", "to the star"),
              "Drag the <color=#3A7BE0>blue hand </color>to the star");
}

TEST_F(ObjectsWorld, AStarterGuideWithoutPointsFailsTheChapterNamingIt) {
    try {
        // An empty movePoint must stop the load. The path given as second argument is what lets
        // the error name the file.
        Chapter(R"({"id": "chapter", "children": [{"id": "pointer", "name": "Pointer",
                    "components": [{"type": "StarterGuide", "movePoint": []}]}]})",
                "chapters/guide.json");
        // Reached only if the chapter loaded without throwing; it records the failure and leaves
        // the test.
        FAIL() << "loaded";
    } catch (const std::exception& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("guide.json"), std::string::npos) << what;
        EXPECT_NE(what.find("movePoint"), std::string::npos) << what;
    }
}

}  // namespace objtest

namespace objtest {

TEST_F(ObjectsWorld, TheHintBubbleFadesInASecondAfterProgressAndTheBlinkerHidesOnCompletion) {
    SFXManager::Instance()->laze = {"laze"};
    platform::GameObject* chapter = Chapter(R"({"id": "chapter", "children": [
      {"id": "hint", "name": "Hint", "components": [{"type": "SpriteRenderer"},
         {"type": "HintController", "hintSprite": "@hint:SpriteRenderer", "dialogSprite": "@hint:SpriteRenderer"}],
       "children": [{"id": "line", "name": "Line", "components": [{"type": "Text", "color": "#3b3049"}]}]},
      {"id": "beam", "name": "Beam"},
      {"id": "blink", "name": "Blink", "components": [{"type": "ShowInATime", "timeToShow": 1.0, "objToShow": "@beam"}]}]})");
    platform::GameObject* hint = chapter->transform.Find("Hint")->gameObject;
    platform::GameObject* beam = chapter->transform.Find("Beam")->gameObject;
    Frames(1);
    gc().nextHint = true;
    Frames(1);
    // The flag is cleared once it is used, so one piece of progress fades one bubble.
    EXPECT_FALSE(gc().nextHint) << "consumed in the frame it was seen";
    Seconds(0.5f);
    EXPECT_TRUE(hint->ActiveSelf());
    const platform::Text* line = hint->transform.Find("Line")->gameObject->GetComponent<platform::Text>();
    EXPECT_NEAR(line->color.a, 0.5f, 0.05f) << "the tutorial line fades with its bubble";
    // Only alpha changes: the red part stays 0x3b, which is 59 / 255 or about 0.231.
    EXPECT_NEAR(line->color.r, 0x3b / 255.0f, 1e-3f);
    Seconds(0.6f);
    EXPECT_FALSE(hint->ActiveSelf());
    // The blinker starts with its beam shown. After one second it hides it, without a sound, and
    // after two it shows it again.
    EXPECT_FALSE(beam->ActiveSelf()) << "first hidden after timeToShow";
    Seconds(1.0f);
    EXPECT_TRUE(beam->ActiveSelf());
    // Two toggles have run by now, but only the one that switched the beam on plays the sound.
    EXPECT_EQ(Played("laze"), 1) << "the toggle that found it hidden";
    // The beam is lit at this point, so completion has to hide it in the next frame and also stop
    // the toggling, which would otherwise show it again within the two seconds below.
    gc().isLevelComplete = true;
    Frames(1);
    EXPECT_FALSE(beam->ActiveSelf());
    Seconds(2.0f);
    EXPECT_FALSE(beam->ActiveSelf());
}

}  // namespace objtest

namespace objtest {

// A blinking beam's emitter and a poison burner light their warning look
// (blinking, or steady with reduced motion) only in the moments before they
// strike, never while the beam is lit, and show their own look again after.
TEST_F(ObjectsWorld, AHazardShowsItsWarningOnlyJustBeforeItStrikes) {
    struct Case {
        const char* chapter;
        const char* object;
        const char* own;
        // The beam goes out at 1 second and returns at 2, with its warning from 1.25. The burner
        // puffs at 2 seconds and warns from 1.4.
        float strike, warnFrom;  // seconds: the beam comes back / the puff, and the warning's start
    } cases[] = {
        {R"({"id": "chapter", "children": [{"id": "beam", "name": "Beam"},
           {"id": "emitter", "name": "Emitter", "components": [{"type": "SpriteRenderer", "sprite": "beam_emitter"},
              {"type": "ShowInATime", "timeToShow": 1.0, "objToShow": "@beam"}]}]})",
         "Emitter", "beam_emitter", 2.0f, 1.25f},
        {R"({"id": "chapter", "children": [{"template": "#templates/poisonflame", "id": "emitter"}]})",
         "PoisonFlame", "poison_burner", 2.0f, 1.4f},
    };
    for (const Case& c : cases)
        for (bool calm : {false, true}) {
            const std::string at = std::string(c.own) + (calm ? " with reduced motion" : "");
            // Written before the chapter is loaded, so the setting is in place whether a hazard
            // reads it at its start or later.
            platform::Prefs::SetInt(Accessibility::kReducedMotionKey, calm ? 1 : 0);
            gc().ResetDataLevel();
            platform::GameObject* chapter = Chapter(c.chapter);
            const auto* sr =
                chapter->transform.Find(c.object)->gameObject->GetComponent<platform::SpriteRenderer>();
            ASSERT_TRUE(sr) << at;
            int lit = 0, dark = 0;
            // 150 frames are 2.5 seconds: long enough to see one strike and the return to the
            // normal look, and too short for the beam's next dark phase at 3 seconds.
            for (int frame = 1; frame <= 150; ++frame) {
                Frames(1);
                const float t = frame / 60.0f;
                const bool warn = sr->sprite == std::string(c.own) + "_warn";
                // The margin of 0.02 seconds is a little more than one frame of 1/60, so the
                // frames right at the edges are judged neither way.
                const bool window = t > c.warnFrom + 0.02f && t < c.strike - 0.02f;
                if (window) (warn ? lit : dark) += 1;
                // Outside the window, before the warning or after the strike, a single warning
                // frame is enough to fail the test.
                if (t < c.warnFrom - 0.02f || t > c.strike + 0.02f) {
                    ASSERT_FALSE(warn) << at << " warns at " << t << " s";
                }
                if (!warn) {
                    // A frame without the warning must show the object's own sprite, which also
                    // covers the dark half of the blink and the time after the strike.
                    ASSERT_EQ(sr->sprite, c.own) << at;
                }
            }
            EXPECT_GT(lit, 0) << at << " never warns";
            // With reduced motion the warning is steady, so the window may hold no dark frame.
            // Otherwise it blinks and has to show both looks.
            if (calm) {
                EXPECT_EQ(dark, 0) << at << ": the warning blinks for a player who asked for less motion";
            } else {
                EXPECT_GT(dark, 0) << at << ": the warning does not blink";
            }
            // Removed at once rather than at a later frame, so the old hazard cannot run on beside
            // the next one and touch the shared level state.
            scene().DestroyImmediate(chapter);
        }
}

}  // namespace objtest
