// The mechanical hazards in real worlds: saw paths with and without loop and
// their stop button, the press's and the mace's timing, bombs, the poison
// flame, the shooter and its fireballs, and the data they refuse.
#include "LevelObjectsFixture.h"
#include "arm/PlayerBodyController.h"
#include "level_objects/MechanicalHazards.h"
#include "platform/render/ParticleEffect.h"

using namespace level_objects;

namespace objtest {

// Loads a small chapter from inline JSON, runs it for a counted number of frames and then reads
// positions, component fields, the sound log and the flags of the game controller. Time is frames
// here: Seconds() turns 60 frames into one second, so the expected values can be worked out by
// hand. A test stores its loaded chapter in the shared pointer first, because the lookups go
// through it. Tests that loop over cases destroy the chapter at the end of a pass, so the next
// case starts without the earlier objects. The last test works the other way round and expects
// loading itself to throw.
class HazardsTest : public ObjectsWorld {
  protected:
    // Must point to a live chapter before Find or CountNamed is called: both dereference it
    // unchecked, and after DestroyImmediate it dangles until the next load.
    platform::GameObject* chapter = nullptr;
    // Gives null for an unknown name. The tests mostly use the result directly, so a renamed
    // template object shows up as a crash rather than as a failed expectation.
    platform::GameObject* Find(const std::string& name) {
        platform::Transform* t = chapter->transform.Find(name);
        return t ? t->gameObject : nullptr;
    }
    // Counts direct children of the chapter only, so an object spawned at the top level of the
    // scene or deeper in the tree is not counted.
    int CountNamed(const std::string& name) {
        int n = 0;
        for (platform::Transform* c : chapter->transform.Children()) n += c->gameObject->name == name;
        return n;
    }
};

TEST_F(HazardsTest, ASawShuttlesOrLoopsAlongItsPathAndKeepsSpinningWhenStopped) {
    // A triangle at 1 unit/s: (0, 0) -> (2, 0) -> (2, 2), then back the same way or straight home.
    struct Case {
        bool loop;
        glm::vec2 at5s;
    } cases[] = {
        {false, {2.0f, 1.0f}},                       // coming back down the last leg
        {true, {2.0f - 0.70711f, 2.0f - 0.70711f}},  // on the closing diagonal
    };
    // After 5 s the saw has gone 5 units: 4 bring it to (2, 2). Without loop the fifth leads back
    // down to (2, 1); with loop it leads towards (0, 0), which takes 1/sqrt(2) = 0.70711 off both
    // coordinates.
    for (const auto& c : cases) {
        chapter = Chapter(R"({"id": "c", "children": [{"template": "#templates/saw", "id": "saw",
            "overrides": {"saw:SawMoveControll": {"moveSpeed": 1, "pointToMove": [[0, 0], [2, 0], [2, 2]]}}}]})");
        platform::GameObject* saw = Find("Saw");
        auto* s = saw->GetComponent<SawMoveControll>();
        // Set before the first frame runs, so the whole path is travelled in the chosen mode.
        s->loop = c.loop;
        Seconds(5.0f);
        EXPECT_NEAR(Pos(saw).x, c.at5s.x, 0.05f) << "loop " << c.loop;
        EXPECT_NEAR(Pos(saw).y, c.at5s.y, 0.05f) << "loop " << c.loop;
        s->isStopSawMove = true;
        glm::vec2 at = Pos(saw);
        float angle = saw->transform.Angle2D();
        Seconds(1.0f);
        // Exact equality on purpose: a stopped saw may not drift at all, while its angle has to go
        // on changing.
        EXPECT_EQ(Pos(saw), at);
        EXPECT_NE(saw->transform.Angle2D(), angle);
        scene().DestroyImmediate(chapter);
    }
}

TEST_F(HazardsTest, ReleasingTheBlueHandOnTheButtonStopsAndRestartsTheSaws) {
    chapter = Chapter(R"({"id": "c", "children": [
        {"template": "#templates/saw", "id": "saw", "overrides": {"saw:SawMoveControll": {"pointToMove": [[0, 3], [4, 3]]}}},
        {"template": "#templates/sawbutton", "id": "button", "overrides": {"sawbutton:StopSawButton": {"sawMove": ["@saw:SawMoveControll"]}}}]})");
    auto* button = Find("SawButton")->GetComponent<StopSawButton>();
    auto* saw = Find("Saw")->GetComponent<SawMoveControll>();
    platform::GameObject* red = scene().CreateObject("Red");
    red->tag = "Red Hand";
    platform::GameObject* blue = scene().CreateObject("Blue");
    blue->tag = "Blue Hand";
    auto* redCol = red->AddComponent<platform::CircleCollider2D>();
    auto* blueCol = blue->AddComponent<platform::CircleCollider2D>();
    Frames(1);
    // Plays one release of the finger: the flag is up for a single frame and then cleared by hand,
    // so that later frames do not count as further releases.
    auto release = [&] {
        gc().isMouseUp = true;
        Frames(1);
        gc().isMouseUp = false;
    };
    button->OnTriggerBegin(*redCol);  // the red hand cannot press it
    release();
    EXPECT_FALSE(saw->isStopSawMove);
    // A stay without a begin before it is enough to arm the button.
    button->OnTriggerStay(*blueCol);
    button->OnTriggerEnd(*blueCol);  // slid off during the drag: still counts at the next release
    release();
    EXPECT_TRUE(saw->isStopSawMove);
    button->OnTriggerBegin(*blueCol);
    release();
    // A second press toggles the same flag back, so the saw runs again.
    EXPECT_FALSE(saw->isStopSawMove);
    button->OnTriggerBegin(*blueCol);
    // No frame runs while the flag is up, so the button meets the release inside OnTriggerEnd and
    // not in its own update. The saw is running at this point; a hand still remembered would stop
    // it at the next release.
    gc().isMouseUp = true;
    button->OnTriggerEnd(*blueCol);  // left it in a release frame: forgotten
    gc().isMouseUp = false;
    release();
    EXPECT_FALSE(saw->isStopSawMove);
}

TEST_F(HazardsTest, ThePressFallsInRangeOverSpeedDownAndClimbsInRangeOverSpeedUp) {
    chapter = Chapter(
        R"({"id": "c", "children": [{"template": "#templates/press", "id": "press", "position": [0, 2]}]})");
    platform::GameObject* press = Find("Press");
    auto* sm = press->GetComponent<StampingMachine>();
    Seconds(0.1f);
    // The tolerance is far below one frame of the fall (10 / 60 = 0.167 units), so being a frame
    // early or late fails here. On the climb at 1 unit/s a frame is only 0.017 units, which 0.02
    // just lets through.
    EXPECT_NEAR(Pos(press).y, 1.0f, 0.02f);  // 10 units/s
    Seconds(0.1f);
    EXPECT_NEAR(Pos(press).y, 0.0f, 1e-4f);  // at the bottom after 0.2 s
    EXPECT_TRUE(sm->isLiftUp);
    Seconds(1.0f);
    EXPECT_NEAR(Pos(press).y, 1.0f, 0.02f);
    Seconds(1.0f);
    EXPECT_NEAR(Pos(press).y, 2.0f, 0.02f);  // back up after 2 s more
    // The turn at the top needs a frame to be noticed and another to show as movement.
    Frames(2);
    EXPECT_FALSE(sm->isLiftUp);
    EXPECT_LT(Pos(press).y, 2.0f);  // and down again at once
}

TEST_F(HazardsTest, TheMaceIsPushedBackToFullSpeedWhenItCrossesItsRestSlowly) {
    chapter = Chapter(R"({"id": "c", "children": [{"template": "#templates/mace", "id": "mace",
        "overrides": {"mace:MaceControl": {"verocity": 60, "swing": 0}}}]})");
    platform::GameObject* mace = Find("Mace");
    auto* rb = mace->GetComponent<platform::Rigidbody2D>();
    Frames(1);
    EXPECT_NEAR(rb->AngularVelocity(), 60.0f, 1e-3f);  // set on creation
    // The push keeps the direction of turning and replaces only the speed: 20 becomes 60 here, and
    // -20 becomes -60 at the end of the test.
    rb->SetAngularVelocity(20.0f);  // slow, near the rest orientation, turning the positive way
    Frames(1);
    EXPECT_NEAR(rb->AngularVelocity(), 60.0f, 1e-3f);
    mace->transform.SetAngle2D(60.0f);  // outside the zone: left alone
    rb->SetAngularVelocity(20.0f);
    Frames(1);
    EXPECT_NEAR(rb->AngularVelocity(), 20.0f, 1e-3f);
    mace->transform.SetAngle2D(-5.0f);  // inside, turning back: pushed the negative way
    rb->SetAngularVelocity(-20.0f);
    Frames(1);
    EXPECT_NEAR(rb->AngularVelocity(), -60.0f, 1e-3f);
}

TEST_F(HazardsTest, ABombOnAHandIsSilentAndOnThePlayerKillsWithABang) {
    for (bool player : {false, true}) {
        // Flags and sound log outlive a chapter, so both are cleared for each pass; otherwise the
        // second would be judged on what the first left behind.
        gc().ResetDataLevel();
        SFXManager::Instance()->playedLog.clear();
        chapter = Chapter(player ? R"({"id": "c", "children": [
            {"template": "#templates/bomb", "id": "bomb", "position": [0, -4.5]},
            {"template": "#templates/room", "id": "room"}, {"template": "#templates/player", "id": "player"}]})"
                                 : R"({"id": "c", "children": [
            {"template": "#templates/bomb", "id": "bomb", "position": [0, 2]},
            {"id": "hand", "name": "Hand", "tag": "Blue Hand", "layer": "Hand",
             "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "BoxCollider2D", "size": [2, 1]}]}]})");
        Seconds(1.0f);
        // A used bomb is switched off, not destroyed, which is why it can still be found by name.
        EXPECT_FALSE(Find("Bomb")->ActiveSelf()) << player;
        EXPECT_EQ(CountNamed("Explosion"), 1) << player;
        EXPECT_EQ(Played("explosion"), player ? 1 : 0) << player;
        // A lost level can show in either flag, depending on how far the restart has come, so the
        // test accepts both.
        EXPECT_EQ(gc().isLevelFalse || gc().isRestartLevel, player) << player;
        scene().DestroyImmediate(chapter);
    }
}

TEST_F(HazardsTest, ThePoisonFlamePuffsEveryCoolDownAndItsCloudFailsAHandItReaches) {
    chapter = Chapter(R"({"id": "c", "children": [{"template": "#templates/poisonflame", "id": "flame"},
        {"id": "hand", "name": "Hand", "tag": "Red Hand", "layer": "Hand", "position": [0, 2.5],
         "components": [{"type": "CircleCollider2D", "radius": 0.3, "isTrigger": true}]}]})");
    auto* puff = Find("PoisonFlame")->GetComponent<platform::ParticleEffect>();
    // 114 frames, just short of the 2 s cool-down. The hand has been in place the whole time, so
    // the flame by itself does no harm before it puffs.
    Seconds(1.9f);
    EXPECT_EQ(puff->playCount, 0);
    EXPECT_FALSE(gc().isLevelFalse || gc().isRestartLevel);
    Seconds(0.2f);
    EXPECT_EQ(puff->playCount, 1);  // the first puff after coolDown (2 s)
    Seconds(0.8f);
    // 2.9 s have passed and a second puff is not due before 4 s, so the first cloud alone reached
    // the hand, whose circle starts 2.2 units up.
    EXPECT_TRUE(gc().isLevelFalse || gc().isRestartLevel);  // the hand was never on the burner itself
}

TEST_F(HazardsTest, TheShooterFiresOnTimeUnderItsChapterAndEveryShotEnds) {
    chapter = Chapter(R"({"id": "c", "children": [
        {"template": "#templates/shooter", "id": "shooter", "position": [0, 0],
         "overrides": {"shooter:EnemyShoot": {"timeStartSpawn": 0.5, "repeatTime": 1}}},
        {"template": "#templates/shooter", "id": "up", "name": "UpShooter", "position": [0, 5], "rotation": -90,
         "overrides": {"shooter:EnemyShoot": {"timeStartSpawn": 0.5, "repeatTime": 100}}}]})");
    Seconds(0.45f);
    EXPECT_EQ(CountNamed("Fireball"), 0);
    Seconds(0.1f);
    // At 0.55 s both shooters have fired once. The second one, turned by -90 degrees, sends its
    // shot upwards; with a repeat time of 100 s it fires no more during the test.
    EXPECT_EQ(CountNamed("Fireball"), 2);  // under the chapter, not at the top level
    Seconds(1.0f);
    EXPECT_EQ(CountNamed("Fireball"), 3);
    // 4 units/s to the left, gone at the far wall (x = -4.7); the one fired straight up ends by its age.
    Seconds(1.0f);
    // At 2.55 s four shots have been fired. The first left at 0.5 s and needs about 4.7 / 4 = 1.2
    // s to the wall, so it is gone; the shots of 1.5 s and 2.5 s and the upward one remain.
    EXPECT_EQ(CountNamed("Fireball"), 3);
    Seconds(FireMove::MAX_LIFETIME);
    // The upward shot is now past its greatest age. The left shooter goes on firing each second,
    // and with a flight of about 1.2 s at most two of its shots are in the air.
    EXPECT_LE(CountNamed("Fireball"), 2);
    // Taken away with shots possibly still flying; the extra frame shows that nothing of them goes
    // on running without the chapter.
    scene().DestroyImmediate(chapter);
    Frames(1);
}

TEST_F(HazardsTest, ImpossibleHazardDataFailsTheChapterNamingFileAndObject) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"id": "c", "children": [{"template": "#templates/shooter", "id": "gun",
            "overrides": {"shooter:EnemyShoot": {"repeatTime": 0}}}]})",
         "chapters/bad.json: object \"gun\": \"repeatTime\" must be above 0"},
        {R"({"id": "c", "children": [{"template": "#templates/shooter", "id": "gun",
            "overrides": {"shooter:EnemyShoot": {"fireBallPrefab": null}}}]})",
         "chapters/bad.json: object \"gun\": a shooter needs a fireball template"},
        {R"({"id": "c", "children": [{"template": "#templates/saw", "id": "blade",
            "overrides": {"saw:SawMoveControll": {"pointToMove": []}}}]})",
         "chapters/bad.json: object \"blade\": a saw needs at least one point"},
    };
    for (const auto& c : cases) {
        // Taken before the load, so that objects built before the error was found would show up as
        // a difference.
        size_t before = scene().ObjectCount();
        try {
            Chapter(c.text, "chapters/bad.json");
            ADD_FAILURE() << "loaded: " << c.text;
        } catch (const platform::TemplateError& e) {
            // Looks for the message as a part of the text, so the error may carry more around it,
            // but file, object id and reason must stand together as written.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(scene().ObjectCount(), before);
    }
}

}  // namespace objtest
