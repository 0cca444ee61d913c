// Decorative animations: a two-element walk-in chain, a monster fade-in, a
// character switching happy animations, and one that flies in and lands.
#include "LevelObjectsFixture.h"
#include "characters/AmbientAnims.h"
#include "characters/PlayerAnim.h"
#include "economy/GameManager.h"
#include "platform/anim/SkeletonAnimation.h"

namespace objtest {

// The chain object names the first element as currentPlayerAnim and lists just the second in
// playerAnim. That is why two activations are needed: after the first one the second element ends
// up hidden, and after the next one it is walked in from the first one's place.
TEST_F(ObjectsWorld, ATwoElementChainWalksTheSecondFromTheFirstAndHidesIt) {
    platform::GameObject* c = Chapter(R"({"id": "chapter", "children": [
      {"id": "first", "name": "First", "position": [0, 0], "components": [{"type": "SkeletonAnimation", "skeleton": "door"}]},
      {"id": "second", "name": "Second", "position": [1, 0], "components": [{"type": "SkeletonAnimation", "skeleton": "door"}]},
      {"id": "chain", "name": "Chain", "components": [{"type": "PlayerAutoMove", "speedPlay": 2.0,
         "currentPlayerAnim": "@first:SkeletonAnimation", "playerAnim": ["@second:SkeletonAnimation"]}]}]})");
    platform::GameObject* first = c->transform.Find("First")->gameObject;
    platform::GameObject* second = c->transform.Find("Second")->gameObject;
    Frames(1);
    EXPECT_FALSE(second->ActiveSelf()) << "the chain ran on the list before the insertion";
    // Activated again, the chain now holds both and walks the second one in.
    c->transform.Find("Chain")->gameObject->SetActive(false);
    // Switching the object off and on is what makes the chain run again. Nothing else is changed
    // between the two runs, so the different outcome comes from the list the first run left
    // behind.
    c->transform.Find("Chain")->gameObject->SetActive(true);
    Frames(1);
    EXPECT_FALSE(first->ActiveSelf()) << "element 0 is never shown";
    EXPECT_TRUE(second->ActiveSelf());
    // The second element's own place is x = 1, so an x below 0.1 after one frame shows it was
    // moved to the first one's x = 0 and has barely started walking.
    EXPECT_LT(Pos(second).x, 0.1f);
    // The walk is 1 unit long at speedPlay 2.0, which takes 0.5 s. Waiting 0.6 s leaves a margin,
    // and the check for exactly 1.0 also catches an overshoot.
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(Pos(second).x, 1.0f);
    Seconds(1.6f);
    EXPECT_FALSE(second->ActiveSelf());
}

TEST_F(ObjectsWorld, AMonsterFadesInFromClear) {
    platform::GameObject* c =
        Chapter(R"({"id": "m", "components": [{"type": "SkeletonAnimation", "skeleton": "door"},
        {"type": "MoggoFadeIn", "fadeSpeed": 2.0}]})");
    auto* s = c->GetComponent<platform::SkeletonAnimation>();
    // Read before the test steps a frame, so the tint must already be clear once the chapter is
    // built; otherwise the monster could flash up at full strength first.
    EXPECT_EQ(s->TintAlpha(), 0.0f);
    Seconds(0.3f);
    // A rise of fadeSpeed per second would give about 0.6 after 0.3 s, so 0.3 is a loose lower
    // bound.
    EXPECT_GT(s->TintAlpha(), 0.3f);
    Seconds(0.5f);
    // By now 0.8 s have passed, and 0.8 * 2.0 would be 1.6. Comparing with exactly 1.0 checks that
    // the fade is capped.
    EXPECT_EQ(s->TintAlpha(), 1.0f);
}

// ---- the happy character that keeps switching animations ----

class RandomAnimTest : public ObjectsWorld {
  protected:
    platform::GameObject* who = nullptr;
    platform::SkeletonAnimation* skeleton = nullptr;
    // The components refer to each other by id: PlayerRamdomAnim drives PlayerAnim, which in turn
    // is given the skeleton. The 0.5 s waitTime is the unit that the waits in the tests below are
    // built on.
    void SetUp() override {
        who = Chapter(
            R"({"id": "who", "name": "Who", "children": [{"id": "hands", "name": "Hands"}], "components": [
          {"type": "SkeletonAnimation", "skeleton": "player", "animationName": "home-idle", "loop": true},
          {"type": "PlayerAnim", "anim": "@who:SkeletonAnimation", "handHolder": "@hands"},
          {"type": "PlayerRamdomAnim", "waitTime": 0.5, "playerAnim": "@who:PlayerAnim"}]})");
        skeleton = who->GetComponent<platform::SkeletonAnimation>();
    }
    // The "Anim N" lines logged so far, as numbers.
    std::vector<int> Picks() const {
        std::vector<int> out;
        // Looking for the prefix with rfind at position 0 is a starts-with test, and substr(5)
        // cuts off the five characters of "Anim ", so "Anim 2" yields 2. The tests depend on this
        // log format: std::stoi throws if no number follows the prefix.
        for (const auto& line : log.Lines())
            if (line.text.rfind("Anim ", 0) == 0) out.push_back(std::stoi(line.text.substr(5)));
        return out;
    }
};

TEST_F(RandomAnimTest, NeverPicksTheSameTwiceInARowAndPlaysWhatItLogs) {
    // Indexed by the logged number, so the order must match the component's own: "Anim 1" has to
    // mean "dance-3".
    const char* names[] = {"dance-1", "dance-3", "run-happy", "walk"};
    int seen[4] = {0, 0, 0, 0};
    std::vector<int> picks;
    for (int change = 0; change < 200; ++change) {
        picks = Picks();
        // At change 0 no time has passed in the test, so the first pick must come with activation.
        // From then on each 0.5 s step has to add exactly one line; a missed or doubled change
        // stops the test here.
        ASSERT_EQ(picks.size(), static_cast<size_t>(change + 1)) << "one change every wait";
        const int pick = picks.back();
        // These two range checks are ASSERTs because pick is used as an index into seen and names
        // right after them.
        ASSERT_GE(pick, 0);
        ASSERT_LE(pick, 3);
        ++seen[pick];
        EXPECT_EQ(skeleton->AnimationName(), names[pick]) << "change " << change;
        EXPECT_EQ(who->GetComponent<PlayerRamdomAnim>()->_lastIndex, pick);
        Seconds(0.5f);
    }
    for (size_t i = 1; i < picks.size(); ++i) ASSERT_NE(picks[i], picks[i - 1]) << "at change " << i;
    // 200 picks over four animations average 50 each. The bound of 20 is far below that, so normal
    // random spread does not fail the test while a neglected animation does.
    for (int n = 0; n < 4; ++n) EXPECT_GT(seen[n], 20) << "animation " << n << " is drawn fairly often";
}

TEST_F(RandomAnimTest, EndsWhenHiddenAndRestartsOnceWhenShownAgain) {
    Seconds(1.2f);
    // Picks fall at 0, 0.5 and 1.0 s, which makes three by 1.2 s.
    ASSERT_EQ(Picks().size(), 3u);
    who->SetActive(false);
    Seconds(2.0f);
    EXPECT_EQ(Picks().size(), 3u) << "nothing changes while hidden";
    // Kept so that the rule against repeats can be checked across the pause as well: the first
    // pick after showing must differ from the last one before hiding.
    const int before = Picks().back();
    who->SetActive(true);
    // No frame is stepped after SetActive, so the pick has to happen during activation itself.
    ASSERT_EQ(Picks().size(), 4u) << "a fresh pick at once";
    EXPECT_NE(Picks().back(), before);
    // Hidden and shown again in one frame: still one sequence, not two.
    who->SetActive(false);
    who->SetActive(true);
    // Clearing the log after the reactivation drops the picks made so far, including the immediate
    // ones. The next 2.0 s then hold 2.0 / 0.5 = 4 changes, whereas two sequences running side by
    // side would log 8.
    log.Clear();
    Seconds(2.0f);
    EXPECT_EQ(Picks().size(), 4u) << "one change every half second";
}

// ---- the character that flies in and lands ----

struct LandingCase {
    // Becomes part of the test's name through the generator at the end of the suite, so it has to
    // be unique and made of letters, digits and underscores.
    const char* name;
    bool isRunning, isDance, isWalking, startAtSpot;
    const char* during;   // the animation while it moves ("" when it never moves)
    bool onGround;        // "on ground" shows on arrival
    const char* settled;  // the animation 1.5 s after arrival
    bool settledLoops;
};

// ObjectsWorld already brings the test base class, so the parameter comes in through
// WithParamInterface. The same fixture can then serve the TEST_P and also the plain TEST_F, which
// must not call GetParam.
class LandingTest : public ObjectsWorld, public ::testing::WithParamInterface<LandingCase> {
  protected:
    GameManager* gm = nullptr;
    platform::GameObject* flyer = nullptr;
    platform::SkeletonAnimation* skeleton = nullptr;
    LandingTest() {
        gm = scene().CreateObject("GameManager")->AddComponent<GameManager>();
        // Set before a flyer exists, because the skin is taken from this record. The flyer's own
        // JSON says skin "1", so finding "3" later proves that the record won.
        gm->UserData.SkinInUse = "3";
    }
    // A flyer whose landing spot is (2, 1), starting from (-2, 1) unless it starts on the spot.
    void Make(const LandingCase& c, bool active = true) {
        json j = json::parse(R"({"id": "panel", "children": [
          {"id": "from", "name": "From", "active": false, "position": [-2, 1],
           "components": [{"type": "SkeletonAnimation", "skeleton": "player"}]},
          {"id": "flyer", "name": "Flyer", "position": [2, 1], "components": [
            {"type": "SkeletonAnimation", "skeleton": "player", "skin": "1", "animationName": "run-happy", "loop": true},
            {"type": "AnimationFade", "playerAnim": "@flyer:SkeletonAnimation", "currentAnim": "@from:SkeletonAnimation",
             "moveSpeed": 4.0}]}]})");
        // The path relies on the order in the literal above: children[1] is the flyer and its
        // components[1] is the AnimationFade. Reordering either list would put the flags on the
        // wrong object.
        json& fade = j["children"][1]["components"][1];
        fade["isRunning"] = c.isRunning;
        fade["isDance"] = c.isDance;
        fade["isWalking"] = c.isWalking;
        if (c.startAtSpot) j["children"][0]["position"] = {2, 1};
        j["active"] = active;
        platform::GameObject* panel =
            platform::Instantiate(*platform::Template::FromJson("chapters/test.json", j));
        flyer = panel->transform.Find("Flyer")->gameObject;
        skeleton = flyer->GetComponent<platform::SkeletonAnimation>();
    }
    // The animation names shown frame by frame while it is away from the spot.
    std::vector<std::string> Flight() {
        std::vector<std::string> names;
        // The name is noted before the frame is stepped, so entry 0 is what showed before any
        // movement in this loop. The exact comparison needs the flyer to land precisely on (2, 1),
        // and the limit of 120 frames ends the loop if it never does. A flyer already on its spot
        // gives an empty list.
        for (int f = 0; f < 120 && Pos(flyer) != glm::vec2(2, 1); ++f) {
            names.push_back(skeleton->AnimationName());
            Frames(1);
        }
        return names;
    }
};

TEST_P(LandingTest, FliesFromTheStartAndLandsOnItsSpot) {
    const LandingCase& c = GetParam();
    Make(c);
    // Placed at the start, and the first step is taken at once.
    if (!c.startAtSpot) {
        EXPECT_LT(Pos(flyer).x, -1.9f);
    }
    std::vector<std::string> flight = Flight();
    EXPECT_EQ(Pos(flyer), glm::vec2(2, 1));
    if (*c.during == '\0') {
        EXPECT_TRUE(flight.empty()) << "already on its spot it lands at once";
    } else {
        ASSERT_GT(flight.size(), 50u) << "4 units at 4 units a second";
        // The first frame still shows what ran before the sequence's first step.
        for (size_t i = 1; i < flight.size(); ++i) EXPECT_EQ(flight[i], c.during) << "frame " << i;
    }
    // The loop in Flight stops as soon as the position matches. One more frame lets the sequence
    // react to the arrival before the animation is read.
    Frames(1);
    if (c.onGround) {
        EXPECT_EQ(skeleton->AnimationName(), c.isDance ? "dance-2" : "on ground");
    } else {
        EXPECT_EQ(skeleton->AnimationName(), "run-happy") << "running keeps its animation";
    }
    // Long enough to tell a lasting pose from a passing one: the plain flyer still shows "on
    // ground", while the walking one has gone on from "on ground" to a looping "walk".
    Seconds(1.5f);
    EXPECT_EQ(skeleton->AnimationName(), c.settled);
    EXPECT_EQ(skeleton->loop, c.settledLoops);
    EXPECT_EQ(skeleton->skin, "3") << "the skin from the record";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LandingTest,
    ::testing::Values(LandingCase{"plain", false, false, false, false, "fly", true, "on ground", false},
                      LandingCase{"running", true, false, false, false, "run-happy", false, "run-happy",
                                  true},
                      LandingCase{"at_the_spot", false, false, false, true, "", true, "on ground", false},
                      LandingCase{"walking", false, false, true, false, "fly", true, "walk", true},
                      LandingCase{"dancing", false, true, false, false, "walk", true, "dance-2", true}),
    [](const ::testing::TestParamInfo<LandingCase>& info) { return std::string(info.param.name); });

TEST_F(LandingTest, HiddenInFlightItLandsOnTheSameSpotNextTimeInTheSkinWornThen) {
    Make(LandingCase{"plain", false, false, false, false, "fly", true, "on ground", false});
    Seconds(0.5f);
    // 0.5 s at 4 units a second is about 2 units, so the flyer is near x = 0, halfway between -2
    // and 2.
    ASSERT_LT(Pos(flyer).x, 1.0f) << "still on its way";
    flyer->SetActive(false);
    // Changed while the flyer is hidden, so the new skin can be picked up only by reading the
    // record again on the next activation.
    gm->UserData.SkinInUse = "5";
    flyer->SetActive(true);
    EXPECT_LT(Pos(flyer).x, -1.9f) << "it starts over from the start";
    Flight();
    // The flyer was hidden near x = 0. If its landing spot were taken from its current position on
    // each activation, it would come down there instead of at (2, 1).
    EXPECT_EQ(Pos(flyer), glm::vec2(2, 1)) << "and lands where it always did";
    EXPECT_EQ(skeleton->skin, "5");
}

}  // namespace objtest
