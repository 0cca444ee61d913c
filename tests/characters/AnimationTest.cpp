/*
 * Spawns objects with a skeleton and its animation controller, sends requests to the controller,
 * and reads the outcome from the skeleton's current entry, its tint alpha and the log of played
 * sounds. Timed behaviour is driven by frames of a chosen length, so waits and fades come down to
 * sums of frame times. The last tests leave the controllers aside: they check that the shipped
 * rigs hold the names used here, that the player's skins differ, and that unsuitable rig names are
 * refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "characters/BagCoin.h"
#include "characters/BlueMonsterAnim.h"
#include "characters/DoorAnim.h"
#include "characters/PlayerAnim.h"
#include "characters/ScanAnim.h"
#include "platform/templates/Template.h"
#include "ui/SFXManager.h"

using namespace platform;
using nlohmann::json;

namespace {

// The names a level gives the player's controller, all from the shipped rig.
const json PLAYER_NAMES = {
    {"strIdleFrown", "idle-frown"},
    {"strIdleFear", "idle-fear"},
    {"strIdleHome", "home-idle"},
    {"strCaught", "caught"},
    {"strLostHand", "lost-hand"},
    {"strExploded", "exploded"},
    {"strElectricShock", "electric-shock"},
    {"strKneelDown", "kneel-down"},
    {"strDance_1", "dance-1"},
    {"strDance_2", "dance-2"},
    {"strDance_3", "dance-3"},
    {"strJump", "jump"},
    {"strHanging", "hanging"},
    {"strHoldingItem", "holding-item"},
    {"strGrounding", "on ground"},
    {"strRunHappy", "run-happy"},
    {"strRunFear", "run-fear"},
    {"strUseItem", "use-item"},
    {"strRescue", "rescue"},
    {"strWalking", "walk"},
};
// Keys are fields of the controller and values are animation names in the rig. The rig test near
// the end looks up every value of this table and the one above, so a name added here is checked
// there as well.
const json MONSTER_NAMES = {
    {"strIdle", "idle"},
    {"strRun_1", "run-1"},
    {"strRun_2", "run-2"},
    {"strSit", "sit"},
    {"strAngry", "angry"},
    {"strBurn", "burn"},
    {"strElectricShock", "electric-shock"},
    {"strFall", "fall"},
    {"strCatchMiss", "catch-miss"},
    {"strCatchPlayer", "catch-player"},
};

class AnimationTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        sfx = SFXManager::Instance();
        // Played searches the log by clip name, so these clips need names to be told apart. The
        // door gets two because either may be picked.
        sfx->femaleOuch.name = "femaleOuch";
        sfx->accept.name = "accept";
        sfx->scanMachine.name = "scanMachine";
        sfx->openDoor = {{"openDoor"}, {"openDoor_2"}};
        sfx->monsterHit = {{"monsterHit"}};
    }

    // Spawns an object carrying a skeleton of `rig` and the controller `type`
    // with `fields`, the way level data does.
    GameObject* Spawn(const std::string& rig, const std::string& type, json fields,
                      json children = json::array()) {
        // The argument is a copy, so the shared name tables stay as they are. "@self" refers to
        // the id given to the object below, which links the controller to the skeleton on the same
        // object.
        fields["type"] = type;
        fields["anim"] = "@self";
        json object = {
            {"id", "self"},
            {"name", type},
            {"components", json::array({{{"type", "SkeletonAnimation"}, {"skeleton", rig}}, fields})},
            {"children", children}};
        return Instantiate(*Template::FromJson(type + ".json", object));
    }

    // Points hand at the new player's child, so a test must read it after this call. The
    // controller finds the child through its id, the test through its position as the sole child.
    PlayerAnim* SpawnPlayer() {
        json fields = PLAYER_NAMES;
        fields["handHolder"] = "@hand";
        GameObject* o =
            Spawn("player", "PlayerAnim", fields, json::array({{{"id", "hand"}, {"name", "Hands"}}}));
        hand = o->transform.GetChild(0)->gameObject;
        return o->GetComponent<PlayerAnim>();
    }

    static SkeletonAnimation& Skel(AnimationControllerBase* c) { return *c->anim; }
    bool Played(const std::string& clip) const {
        return std::count(sfx->playedLog.begin(), sfx->playedLog.end(), clip) > 0;
    }

    SFXManager* sfx = nullptr;
    GameObject* hand = nullptr;
};

}  // namespace

TEST_F(AnimationTest, EveryPlayerRequestPlaysItsNameWithItsLoopAndHand) {
    // Untouched means that the hand keeps the state it had. One run could not tell that from being
    // shown or hidden, hence each request below runs from both starting states.
    enum Hand { Untouched, Shown, Hidden };
    struct Case {
        void (PlayerAnim::*play)();
        const char* name;
        bool loop;
        Hand hand;
    };
    const Case cases[] = {
        {&PlayerAnim::PlayPlayerIdleFrown, "idle-frown", true, Untouched},
        {&PlayerAnim::PlayPlayerIdleFear, "idle-fear", true, Shown},
        {&PlayerAnim::PlayPlayerIdleHome, "home-idle", true, Untouched},
        {&PlayerAnim::PlayPlayerCaught, "caught", true, Untouched},
        {&PlayerAnim::PlayPlayerLostHand, "lost-hand", false, Untouched},
        {&PlayerAnim::PlayPlayerExploded, "exploded", true, Hidden},
        {&PlayerAnim::PlayPlayerElectricShock, "electric-shock", true, Hidden},
        {&PlayerAnim::PlayPlayerKneelDown, "kneel-down", false, Hidden},
        {&PlayerAnim::PlayPlayerDance_1, "dance-1", true, Hidden},
        {&PlayerAnim::PlayPlayerDance_2, "dance-2", true, Hidden},
        {&PlayerAnim::PlayPlayerDance_3, "dance-3", true, Hidden},
        {&PlayerAnim::PlayPlayerJump, "jump", true, Hidden},
        {&PlayerAnim::PlayPlayerHanging, "hanging", true, Untouched},
        {&PlayerAnim::PlayPlayerHoldingItem, "holding-item", false, Hidden},
        {&PlayerAnim::PlayPlayerRunHappy, "run-happy", true, Hidden},
        {&PlayerAnim::PlayPlayerRunFear, "run-fear", true, Hidden},
        {&PlayerAnim::PlayPlayerUseItem, "use-item", false, Hidden},
        {&PlayerAnim::PlayPlayerRescue, "rescue", false, Hidden},
        {&PlayerAnim::PlayPlayerWalking, "walk", true, Hidden},
    };
    PlayerAnim* player = SpawnPlayer();
    for (const Case& c : cases) {
        for (bool before : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (before ? " (hand shown before)" : " (hand hidden before)"));
            // The controller ignores a request for the name it last played. Without this, the
            // second round would do nothing, and the hand just hidden would stay hidden for
            // "idle-fear", which has to show it.
            player->currentAnim.clear();
            hand->SetActive(before);
            (player->*c.play)();
            auto entry = Skel(player).Current();
            EXPECT_EQ(entry->animationName, c.name);
            EXPECT_EQ(entry->loop, c.loop);
            EXPECT_EQ(entry->timeScale, 1.0f);
            EXPECT_EQ(hand->ActiveSelf(), c.hand == Untouched ? before : c.hand == Shown);
        }
    }
    EXPECT_TRUE(Played("femaleOuch"));
}

TEST_F(AnimationTest, SameNameRequestNeitherRestartsNorChangesLoopOrSpeed) {
    PlayerAnim* player = SpawnPlayer();
    player->PlayPlayerLostHand();  // once
    auto first = Skel(player).Current();
    // 12 * 0.025 s puts the track at 0.3 s; a restart would bring it back to 0.
    Frames(12, 0.025f);
    player->PlayAnimation("lost-hand", true, 3.0f);
    EXPECT_EQ(Skel(player).Current(), first);
    EXPECT_FALSE(first->loop);
    EXPECT_EQ(first->timeScale, 1.0f);
    EXPECT_NEAR(first->trackTime, 0.3f, 1e-4f);

    // A pose set on the skeleton directly is not seen by the controller: the
    // request for the name it last played is still ignored.
    Skel(player).SetAnimationName("walk");
    player->PlayPlayerLostHand();
    EXPECT_EQ(Skel(player).AnimationName(), "walk");
    EXPECT_EQ(player->currentAnim, "lost-hand");
}

TEST_F(AnimationTest, GroundingPlaysOnceAtTheGivenTimeScale) {
    PlayerAnim* player = SpawnPlayer();
    player->PlayPlayerGrounding(1.5f);
    auto entry = Skel(player).Current();
    EXPECT_EQ(entry->animationName, "on ground");
    EXPECT_FALSE(entry->loop);
    EXPECT_EQ(entry->timeScale, 1.5f);
    // 8 * 0.025 s = 0.2 s of game time, which at a scale of 1.5 is 0.3 s on the track.
    Frames(8, 0.025f);
    EXPECT_NEAR(entry->trackTime, 0.3f, 1e-4f);
}

TEST_F(AnimationTest, PlayerTakesTheEquippedSkinAndFadesOutAtSpeedTwo) {
    PlayerAnim* player = SpawnPlayer();
    // This frame also sets the size of the first fade step, which runs inside the request and uses
    // the last frame's 0.1 s: 1 - 2 * 0.1 = 0.8. Two more frames bring it to 0.4.
    Frames(1, 0.1f);
    EXPECT_EQ(Skel(player).SkinName(), "1");
    player->PlayPlayerFadeOut();  // the first step runs at once
    EXPECT_NEAR(Skel(player).TintAlpha(), 0.8f, 1e-5f);
    Frames(2, 0.1f);
    EXPECT_NEAR(Skel(player).TintAlpha(), 0.4f, 1e-5f);
    EXPECT_TRUE(player->gameObject->ActiveSelf());
    Frames(4, 0.1f);  // about 0 after five steps; rounding may need a sixth
    EXPECT_LE(Skel(player).TintAlpha(), 0.0f);
    EXPECT_FALSE(player->gameObject->ActiveSelf());
}

TEST_F(AnimationTest, MonsterFadesOutTwoSecondsAfterAFallOrAShock) {
    for (bool shock : {false, true}) {
        SCOPED_TRACE(shock ? "shock" : "fall");
        auto* monster = Spawn("monster", "BlueMonsterAnim", MONSTER_NAMES)->GetComponent<BlueMonsterAnim>();
        shock ? monster->PlayElectricShock() : monster->PlayFall();
        EXPECT_EQ(Skel(monster).AnimationName(), shock ? "electric-shock" : "fall");
        EXPECT_TRUE(Skel(monster).Current()->loop);
        // 19 frames are 1.9 s, still inside the wait. The next one reaches 2.0 s and takes two
        // steps of 2 * 0.1: 1 - 0.4 = 0.6.
        Frames(19, 0.1f);
        EXPECT_EQ(Skel(monster).TintAlpha(), 1.0f);
        Frames(1, 0.1f);  // the wait ends: a step at once and one at the end of the frame
        EXPECT_NEAR(Skel(monster).TintAlpha(), 0.6f, 1e-4f);
        EXPECT_TRUE(monster->gameObject->ActiveSelf());
        Frames(5, 0.1f);  // three steps to about 0, rounding may need one more
        EXPECT_FALSE(monster->gameObject->ActiveSelf());
    }
    // Counted over both rounds: the fall and the shock together make this sound once.
    EXPECT_EQ(std::count(sfx->playedLog.begin(), sfx->playedLog.end(), "monsterHit"), 1);
}

TEST_F(AnimationTest, MonsterAlreadyInvisibleIsDeactivatedWhenTheWaitEnds) {
    auto* monster = Spawn("monster", "BlueMonsterAnim", MONSTER_NAMES)->GetComponent<BlueMonsterAnim>();
    // With the alpha at 0 there is nothing to fade, so the object goes off in the frame that ends
    // the wait. The alpha is still exactly 0 afterwards, whereas a fade step would have left it at
    // -0.2.
    Skel(monster).SetTintAlpha(0.0f);
    monster->PlayFall();
    Frames(19, 0.1f);
    EXPECT_TRUE(monster->gameObject->ActiveSelf());
    Frames(1, 0.1f);
    EXPECT_FALSE(monster->gameObject->ActiveSelf());
    EXPECT_EQ(Skel(monster).TintAlpha(), 0.0f);
}

TEST_F(AnimationTest, FadeInActivatesAnInactiveMonsterAndMayOvershoot) {
    auto* monster = Spawn("monster", "BlueMonsterAnim", MONSTER_NAMES)->GetComponent<BlueMonsterAnim>();
    // Sets the step size: 2 * 0.3 = 0.6. The fade starts from 0, stands at 0.6 after the call and
    // at 1.2 one frame later, where it ends because 1 has been passed; the remaining frames add
    // nothing.
    Frames(1, 0.3f);
    monster->gameObject->SetActive(false);
    monster->PlayFadeIn();
    EXPECT_TRUE(monster->gameObject->ActiveSelf());
    EXPECT_NEAR(Skel(monster).TintAlpha(), 0.6f, 1e-5f);  // 0, then the first step
    Frames(4, 0.3f);
    EXPECT_NEAR(Skel(monster).TintAlpha(), 1.2f, 1e-5f);  // not clamped, and no further steps
}

TEST_F(AnimationTest, FadeInReplacesAWaitingFadeOut) {
    auto* monster = Spawn("monster", "BlueMonsterAnim", MONSTER_NAMES)->GetComponent<BlueMonsterAnim>();
    monster->PlayFall();
    // This is 0.5 s into the 2 s wait. The 40 frames after the fade in make 4 s, well past the
    // time when the waiting fade out would have switched the object off, so it must have been
    // dropped.
    Frames(5, 0.1f);
    monster->PlayFadeIn();
    Frames(40, 0.1f);
    EXPECT_TRUE(monster->gameObject->ActiveSelf());
    EXPECT_GE(Skel(monster).TintAlpha(), 1.0f);
}

TEST_F(AnimationTest, DoorOpensOneSecondAfterTheAcceptSound) {
    auto* door =
        Spawn("door", "DoorAnim", {{"strLock", "lock"}, {"strOpen", "open"}, {"strOpenDone", "open-done"}})
            ->GetComponent<DoorAnim>();
    door->PlayDoorLock();
    door->PlayDoorOpen();
    EXPECT_TRUE(Played("accept"));
    // At 0.9 s the wait is still on and the lock pose stays. Two more frames lead to 1.1 s, past
    // the mark and not right on it, so rounding in the summed steps cannot decide the result.
    Frames(9, 0.1f);
    EXPECT_EQ(Skel(door).AnimationName(), "lock");
    Frames(2, 0.1f);
    EXPECT_EQ(Skel(door).AnimationName(), "open");
    EXPECT_FALSE(Skel(door).Current()->loop);
    EXPECT_TRUE(Played("openDoor") || Played("openDoor_2"));
}

TEST_F(AnimationTest, ScannerAndCoinBagFollowTheirRequests) {
    auto* scan = Spawn("scanner", "ScanAnim",
                       {{"strAccept", "accpet"}, {"strNormal", "normal"}, {"strScanning", "scanning"}})
                     ->GetComponent<ScanAnim>();
    scan->PlayScanning();
    EXPECT_TRUE(Played("scanMachine"));
    EXPECT_EQ(Skel(scan).AnimationName(), "scanning");
    EXPECT_FALSE(Skel(scan).Current()->loop);

    auto* bag = Spawn("coinbag", "BagCoin", {{"idle", "idle"}, {"pick", "pick"}})->GetComponent<BagCoin>();
    bag->PlayPlayerBagPicking();
    Frames(2, 0.1f);
    EXPECT_TRUE(bag->currentAnim.empty());
    Frames(1, 0.1f);  // 0.3 s
    EXPECT_EQ(Skel(bag).AnimationName(), "pick");
    EXPECT_TRUE(Skel(bag).Current()->loop);
    // The pick loops, so it does not end by itself. The change to idle falls between 1.0 s and 1.1
    // s, which is 0.7 s to 0.8 s after the pick began.
    Frames(7, 0.1f);  // 1.0 s: pick started at 0.3 s
    EXPECT_EQ(Skel(bag).AnimationName(), "pick");
    Frames(1, 0.1f);
    EXPECT_EQ(Skel(bag).AnimationName(), "idle");
}

TEST(SkeletonRigs, ShippedRigsHoldEveryAnimationTheGameNames) {
    // Names that the two tables at the top lack. The door, the scanner and the coin bag have no
    // table, so their names are listed here.
    const std::map<std::string, std::vector<std::string>> wanted = {
        {"player", {"fly"}},
        {"monster", {}},
        {"door", {"lock", "open", "open-done"}},
        {"scanner", {"accpet", "normal", "scanning"}},
        {"coinbag", {"idle", "pick"}},
    };
    for (const auto& [rig, extra] : wanted) {
        SCOPED_TRACE(rig);
        auto data = SkeletonData::Load(Files::AssetPath("skeletons/" + rig + ".json"));
        ASSERT_TRUE(data);
        std::vector<std::string> names = extra;
        // One branch is a temporary, so the whole expression yields a copy, and the reference
        // keeps that copy alive through the loop that reads it.
        const json& fields = rig == "player"    ? PLAYER_NAMES
                             : rig == "monster" ? MONSTER_NAMES
                                                : json::object();
        for (const auto& [field, name] : fields.items()) names.push_back(name);
        for (const auto& name : names) EXPECT_TRUE(data->FindAnimation(name)) << name;
    }
    // Eight skins that look different from each other.
    auto player = SkeletonData::Load(Files::AssetPath("skeletons/player.json"));
    // A skin may swap the shirt's sprite, its colour or both.
    std::vector<std::pair<std::string, glm::vec4>> shirts;
    for (int i = 1; i <= 8; ++i) {
        // A new state for each skin, so that nothing set by the previous skin can carry over into
        // this pose.
        SkeletonState s(player);
        ASSERT_TRUE(s.SetSkin(std::to_string(i)));
        for (const auto& p : s.ComputePose())
            if (*p.name == "body") shirts.emplace_back(p.sprite, p.color);
    }
    // The comparison needs a body from every skin: with one missing, fewer pairs would be compared
    // and the test could still pass. Eight skins give 28 pairs.
    ASSERT_EQ(shirts.size(), 8u);
    for (size_t i = 0; i < shirts.size(); ++i)
        for (size_t j = i + 1; j < shirts.size(); ++j)
            EXPECT_TRUE(shirts[i] != shirts[j]) << i + 1 << " vs " << j + 1;
}

TEST_F(AnimationTest, RigNamesThatAreNotPlainFileNamesAreRefused) {
    LogCapture log;
    // A rig is named by a bare word, to which the folder and the extension are added, so a name
    // that brings its own path or extension must not build a skeleton.
    for (const char* bad : {"../player", "skeletons/player", "player.json", ""}) {
        GameObject* o = scene().CreateObject("Bad");
        auto* s = o->AddComponent<SkeletonAnimation>();
        s->skeleton = bad;
        s->Initialize();
        EXPECT_FALSE(s->IsBuilt()) << bad;
    }
    EXPECT_TRUE(log.ContainsSubstring("is not a skeleton name"));
}
