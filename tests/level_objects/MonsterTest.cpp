// The monster in real worlds: the catch, the fall when its pin goes, its
// deaths on thorns, by a bomb and by a stone, the doll, and the eye.
#include "LevelObjectsFixture.h"
#include "arm/PlayerBodyController.h"
#include "characters/BlueMonsterAnim.h"
#include "level_objects/Monster.h"
#include "level_objects/Pins.h"
#include "platform/anim/SkeletonAnimation.h"

using level_objects::MoveOut;
using level_objects::TriggerWithMonster;

namespace objtest {

// Puts a monster into small chapters with pins, thorns, bombs, stones, a doll or a player, lets
// physics run and checks how it ends. The monster is two objects: the root holds the rigid body,
// and its child MonsterBody holds the box and the skeleton animation, so the helpers reach both
// through the loaded chapter. Outcomes are read from the shared game controller flags, the sound
// log and the name of the current animation. Those flags outlive a chapter, so tests that run
// several cases reset them before each load. The catch is started by setting its flag by hand
// instead of by a touch.
class MonsterTest : public ObjectsWorld {
  protected:
    // Has to be set before any helper is used, since all of them go through it without a check.
    platform::GameObject* chapter = nullptr;
    // Searches from the chapter first and then from each of its children in order, which reaches
    // parts such as the pupil of an eye. The first match wins; after a miss everywhere t is null
    // from the last try, and so is the result.
    platform::GameObject* Find(const std::string& name) {
        platform::Transform* t = chapter->transform.Find(name);
        if (!t)
            for (platform::Transform* c : chapter->transform.Children())
                if ((t = c->Find(name))) break;
        return t ? t->gameObject : nullptr;
    }
    platform::GameObject* Monster() { return Find("Monster"); }
    // Works on a switched-off monster too, but not on a destroyed one: neither step checks for
    // null.
    platform::GameObject* MonsterBody() { return Monster()->transform.Find("MonsterBody")->gameObject; }
    const std::string& Pose() {
        return MonsterBody()->GetComponent<platform::SkeletonAnimation>()->AnimationName();
    }
};

TEST_F(MonsterTest, ThePinGoesTheMonsterFallsOntoTheThornsAndDies) {
    chapter = Chapter(R"({"id": "c", "children": [
        {"id": "floor", "name": "Floor", "tag": "Ground", "layer": "Ground", "position": [0, -6],
         "components": [{"type": "BoxCollider2D", "size": [12, 1]}]},
        {"template": "#templates/thorns", "id": "thorns", "position": [3, -5.07]},
        {"template": "#templates/pin", "id": "pin", "position": [3, 0]},
        {"template": "#templates/monster", "id": "monster", "position": [3, 0.15]}]})");
    // Half a second to settle from 0.15 onto the pin. While it rests there the body's box is a
    // trigger and does not hold the monster up.
    Frames(30);
    EXPECT_NEAR(Pos(Monster()).y, 0.1f, 0.1f);  // resting on the pin
    EXPECT_TRUE(MonsterBody()->GetComponent<platform::BoxCollider2D>()->IsTrigger());
    auto* pin = Find("Pin")->GetComponent<MoveOut>();
    // A press and release at the same point is a tap, which pulls the pin out on release.
    pin->Press({2.0f, 0});
    pin->Release();
    Seconds(0.5f);
    // Off the pin: idle, and the body's box is solid so it lands.
    EXPECT_FALSE(MonsterBody()->GetComponent<platform::BoxCollider2D>()->IsTrigger());
    Seconds(1.5f);
    EXPECT_TRUE(gc().isMoggoDead);
    EXPECT_TRUE(gc().nextHint);
    EXPECT_EQ(Played("monsterHit"), 1);
    EXPECT_EQ(Pose(), "fall");
    EXPECT_FALSE(Monster()->GetComponent<platform::Rigidbody2D>());  // stopped where it landed
    // The top of the floor is at -6 + 0.5 = -5.5, so a monster that had fallen through it would be
    // lower.
    EXPECT_GT(Pos(Monster()).y, -5.5f);
    Seconds(3.0f);  // the fade-out takes the whole monster away
    // The root must go as well as the body, or an invisible monster would stay active in the
    // chapter.
    EXPECT_FALSE(MonsterBody()->ActiveSelf());
    EXPECT_FALSE(Monster()->ActiveSelf());
}

TEST_F(MonsterTest, TheCatchHappensOnceAndMovesTheBodyIntoTheGrip) {
    chapter = Chapter(R"({"id": "c", "children": [
        {"template": "#templates/monster", "id": "monster", "position": [3, 0],
         "overrides": {"body:TriggerWithMonster": {"isTurnBackToCatchPlayer": true},
                                         "monster:Rigidbody2D": {"bodyType": "Static"}}},
        {"template": "#templates/player", "id": "player"}]})");
    // The static body from the overrides keeps the monster at its place, as this chapter has no
    // floor to stand on.
    Frames(2);
    gc().triggerWithMonster = true;
    Frames(1);
    EXPECT_TRUE(gc().isLevelFalse || gc().isRestartLevel);
    EXPECT_EQ(Played("monsterLaugh"), 1);
    EXPECT_EQ(Pose(), "catch-player");
    EXPECT_TRUE(MonsterBody()->transform.Mirrored());  // turned to face the other way
    // Searched in the whole scene by component, because the body lies somewhere inside the player
    // template.
    platform::GameObject* body = scene().FindFirst<PlayerBodyController>()->gameObject;
    // Read after the catch, when the monster has already turned, so it is the final place of the
    // grip.
    glm::vec2 grip = Pos(Find("CatchPos"));
    EXPECT_NEAR(Pos(body).x, grip.x, 1e-4f);
    // Without its rigid body the player can no longer be moved out of the grip by physics.
    EXPECT_FALSE(body->GetComponent<platform::Rigidbody2D>());
    gc().triggerWithMonster = true;  // still set on later frames: nothing more happens
    Frames(30);
    EXPECT_EQ(Played("monsterLaugh"), 1);
}

TEST_F(MonsterTest, NoCatchOnceTheLevelIsWonAndNoBodyIsNoCrash) {
    chapter = Chapter(R"({"id": "c", "children": [{"template": "#templates/monster", "id": "monster",
        "overrides": {"monster:Rigidbody2D": {"bodyType": "Static"}}}]})");
    Frames(2);
    // Both flags are up together, and the win takes precedence: no laugh and no catch.
    gc().isLevelComplete = true;
    gc().triggerWithMonster = true;
    Frames(2);
    EXPECT_EQ(Played("monsterLaugh"), 0);
    // The catch flag is not set again here. The won level only held the catch back and did not use
    // the flag up, so clearing the win lets it happen.
    gc().isLevelComplete = false;
    Frames(2);  // no player body in the scene: the monster still grabs
    EXPECT_EQ(Played("monsterLaugh"), 1);
    EXPECT_EQ(Pose(), "catch-player");
}

TEST_F(MonsterTest, ABombOnATargetMonsterWinsBurnsAndFadesButNeverAfterACatch) {
    // The first pass is a plain win. In the second the monster has caught the player before the
    // bomb lands: it still dies, but the lost level must not turn into a won one.
    for (bool caughtFirst : {false, true}) {
        gc().ResetDataLevel();
        // The explosion is counted in both passes, so without this the second would find two.
        SFXManager::Instance()->playedLog.clear();
        chapter = Chapter(R"({"id": "c", "children": [
            {"id": "floor", "name": "Floor", "tag": "Ground", "layer": "Ground", "position": [0, -1],
             "components": [{"type": "BoxCollider2D", "size": [12, 2]}]},
            {"template": "#templates/monster", "id": "monster",
             "overrides": {"body:TriggerWithMonster": {"isTargetLevel": true}}},
            {"template": "#templates/bomb", "id": "bomb", "position": [0, 4]}]})");
        if (caughtFirst) {
            Frames(1);
            gc().triggerWithMonster = true;
            Frames(3);
            // An assertion and not an expectation: unless the catch has really lost the level, the
            // rest of this pass would prove nothing.
            ASSERT_TRUE(gc().isRestartLevel);
        }
        Seconds(1.0f);
        EXPECT_TRUE(gc().isMoggoDead);
        EXPECT_EQ(gc().isLevelComplete, !caughtFirst) << "caught first: " << caughtFirst;
        EXPECT_EQ(Played("explosion"), 1);
        EXPECT_FALSE(Find("Bomb")->ActiveSelf());
        EXPECT_TRUE(Find("Explosion"));
        EXPECT_EQ(Pose(), caughtFirst ? "burn" : "burn");
        Seconds(3.2f);
        // The fade is under way but not finished here; half a second later the body is switched
        // off.
        EXPECT_LT(MonsterBody()->GetComponent<platform::SkeletonAnimation>()->Tint().a, 1.0f);
        Seconds(0.5f);
        EXPECT_FALSE(MonsterBody()->ActiveSelf());
        scene().DestroyImmediate(chapter);
    }
}

TEST_F(MonsterTest, AStoneKillsTheMonsterAndNothingBreaksWhenTheMonsterIsAlreadyGone) {
    for (bool monsterGone : {false, true}) {
        // Also clears isMoggoDead, which the first pass leaves set and the second expects to be
        // false.
        gc().ResetDataLevel();
        chapter = Chapter(R"({"id": "c", "children": [
            {"id": "floor", "name": "Floor", "tag": "Ground", "layer": "Ground", "position": [0, -1],
             "components": [{"type": "BoxCollider2D", "size": [12, 2]}]},
            {"template": "#templates/monster", "id": "monster"},
            {"template": "#templates/stone", "id": "stone", "position": [0, 4]}]})");
        // Removed before the first frame, so the stone falls on the spot where no monster stands
        // any more. Being destroyed does not count as dying, so the death flag stays down.
        if (monsterGone) scene().Destroy(Monster());
        Seconds(1.0f);
        platform::GameObject* stone = Find("Stone");
        if (monsterGone) {
            EXPECT_FALSE(gc().isMoggoDead);
            EXPECT_TRUE(stone->ActiveSelf());  // it simply lands
        } else {
            EXPECT_TRUE(gc().isMoggoDead);
            // A stone that kills is used up and switched off, yet remains in the chapter and can
            // be found.
            EXPECT_FALSE(stone->ActiveSelf());
            EXPECT_EQ(Pose(), "fall");
        }
        scene().DestroyImmediate(chapter);
    }
}

TEST_F(MonsterTest, TheDollDiesOfALivingMonsterOnlyAndCanWinOnTheGround) {
    // Row by row: a doll on a living monster loses the level, on a dead one nothing happens, on
    // the ground it wins if that is its target, and otherwise it just lies there.
    struct Case {
        bool monsterDead;
        bool targetOnGround;
        bool dollOnMonster;
        bool lost, won;
    } cases[] = {
        {false, false, true, true, false},
        {true, false, true, false, false},
        {false, true, false, false, true},
        {false, false, false, false, false},
    };
    for (const auto& c : cases) {
        gc().ResetDataLevel();
        // Must follow the reset, which would clear it. Only the flag says that the monster is
        // dead; the object itself still stands at x = -3, so the doll has to go by the flag.
        gc().isMoggoDead = c.monsterDead;
        chapter = Chapter(R"({"id": "c", "children": [
            {"id": "floor", "name": "Floor", "tag": "Ground", "layer": "Ground", "position": [0, -1],
             "components": [{"type": "BoxCollider2D", "size": [12, 2]}]},
            {"template": "#templates/monster", "id": "monster", "position": [-3, 0]},
            {"template": "#templates/doll", "id": "doll", "position": [0, 3]}]})");
        platform::GameObject* doll = Find("Doll");
        doll->GetComponent<level_objects::VimsyTrigger>()->targetOnGround = c.targetOnGround;
        // Moves the doll from x = 0, where it would meet only the floor, to right above the
        // monster, before any frame has run.
        if (c.dollOnMonster) doll->transform.SetPosition({-3, 4, 0});
        Seconds(1.5f);
        // The pointer difference prints the index of the failing row.
        EXPECT_EQ(gc().isLevelFalse || gc().isRestartLevel, c.lost) << &c - cases;
        EXPECT_EQ(gc().isLevelComplete, c.won) << &c - cases;
        // The doll disappears only when it is lost; in the other rows, the win included, it stays.
        EXPECT_EQ(doll->ActiveSelf(), !c.lost) << &c - cases;
        scene().DestroyImmediate(chapter);
    }
}

TEST_F(MonsterTest, ThePupilFacesTheHandAndStaysWhenTheHandIsFar) {
    chapter = Chapter(R"({"id": "c", "children": [
        {"template": "#templates/eye", "id": "eye", "position": [0, 0], "overrides": {"eye:EyeFollowPlayer": {"playerHand": "@hand"}}},
        {"id": "hand", "name": "Hand", "position": [3, 0]}]})");
    Frames(2);
    platform::GameObject* pupil = Find("Pupil");
    // The hand lies in direction (1, 0) from the eye, so the pupil sits at 0.46 * (1, 0), however
    // far off the hand is within reach.
    EXPECT_NEAR(Pos(pupil).x, 0.46f, 1e-3f);  // on the rim, towards the hand
    EXPECT_NEAR(Pos(pupil).y, 0.0f, 1e-3f);
    Find("Hand")->transform.SetPosition({0, -12, 0});  // more than 10 units from the rim
    Frames(2);
    // The hand is now straight below. A pupil that still followed would have moved to x = 0, so an
    // unchanged x shows that it stayed.
    EXPECT_NEAR(Pos(pupil).x, 0.46f, 1e-3f);
}

}  // namespace objtest
