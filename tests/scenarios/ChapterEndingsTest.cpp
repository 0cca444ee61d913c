// The story every won chapter plays before its complete panel, met the way a
// player meets it: the chapter won by its shipped replay, then the ending
// watched frame by frame (and, in some runs, poked at with taps and drags).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ReplaySupport.h"
#include "TestSupport.h"
#include "characters/EndLevelStory.h"
#include "characters/PlayerAnim.h"
#include "characters/Stories.h"
#include "core/GameController.h"
#include "platform/Camera.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/input/Input.h"
#include "ui/SFXManager.h"
#include "ui/UIController.h"

namespace {

using platform::GameObject;

constexpr float kFrame = 1.0f / 60.0f;

class ChapterEnding : public testing_support::EngineTest {
  protected:
    platform::Replay replay;
    app::GameSession session;
    LevelCompleteStory* complete = nullptr;
    EndLevelStory* plain = nullptr;

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }
    GameController& gc() { return *GameController::Instance(); }
    int Played(const std::string& clip) {
        const auto& log = SFXManager::Instance()->playedLog;
        return static_cast<int>(std::count(log.begin(), log.end(), clip));
    }
    int DoorSounds() { return Played("openDoor") + Played("openDoor_2"); }

    // Plays the replay until its chapter is won.
    void Win(const std::string& name) {
        ASSERT_FALSE(testing_support::StartReplay(*engine, name, replay, session));
        const int limit = static_cast<int>(replay.LastFrame()) + 600;
        for (int f = 0; f < limit && !gc().isLevelComplete; ++f) Frames(1);
        ASSERT_TRUE(gc().isLevelComplete) << name << " is not won";
        complete = engine->GetScene().FindFirst<LevelCompleteStory>();
        plain = engine->GetScene().FindFirst<EndLevelStory>();
        ASSERT_TRUE(complete || plain) << name << " has no ending";
    }
    const std::vector<platform::Ref<GameObject>>& Steps() {
        return complete ? complete->objToDisplay : plain->objToDisplay;
    }
    int Index() { return complete ? complete->index : plain->_index; }
    float CoolDown() { return complete ? complete->coolDown : plain->coolDown; }
    bool PanelShown() {
        UIController* ui = UIController::Instance();
        return ui->completeLevelUI && ui->completeLevelUI->ActiveInHierarchy();
    }
    PlayerAnim* Player() { return engine->GetScene().FindFirst<PlayerAnim>(true); }

    void Tap(glm::vec2 at) {
        platform::Input::Feed({platform::PointerType::Down, at, true});
        Frames(2);
        platform::Input::Feed({platform::PointerType::Up, at, true});
    }
    void Drag(glm::vec2 from, glm::vec2 to, int frames) {
        platform::Input::Feed({platform::PointerType::Down, from, true});
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            platform::Input::Feed(
                {platform::PointerType::Move, from + (to - from) * (float(i) / frames), true});
            Frames(1);
        }
        platform::Input::Feed({platform::PointerType::Up, to, true});
    }
};

std::vector<std::string> WinningReplays() {
    std::vector<std::string> names;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(LONGREACH_SOURCE_DATA_DIR) + "/replays")) {
        const std::string stem = e.path().stem().string();
        if (e.path().extension() == ".json" && stem.size() > 4 && stem.ends_with("_win"))
            names.push_back(stem);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class EveryEnding : public ChapterEnding, public ::testing::WithParamInterface<std::string> {};

// Every step shows in its order, one cool-down apart (an ending with no
// steps just waits), then the panel opens
// once with its fanfare; nothing fails on the way, and the pose the story
// gave the player holds to the end: the character has gone through its door
// or faded away, or its hands stay hidden and it is not back in the plain
// standing pose (a landing that took over the story would show both).
TEST_P(EveryEnding, PlaysEveryStepThenOpensThePanelOnce) {
    Win(GetParam());
    if (HasFatalFailure()) return;
    const auto& steps = Steps();
    std::vector<int> shownAt(steps.size(), -1);
    int frame = 0;
    for (; frame < 20 * 60 && !PanelShown(); ++frame) {
        Frames(1);
        for (size_t i = 0; i < steps.size(); ++i)
            if (shownAt[i] < 0 && steps[i] && steps[i]->ActiveSelf()) shownAt[i] = frame;
    }
    ASSERT_TRUE(PanelShown()) << "no panel 20 s after the win";
    for (size_t i = 0; i < steps.size(); ++i) {
        ASSERT_GE(shownAt[i], 0) << "step " << i << " never showed";
        if (i > 0) {
            EXPECT_NEAR(shownAt[i] - shownAt[i - 1], CoolDown() * 60.0f, 1.5f) << "step " << i;
        }
    }
    EXPECT_TRUE(gc().storyDone);
    EXPECT_FALSE(gc().isRestartLevel || gc().isLevelFalse);
    Frames(120);
    EXPECT_EQ(UIController::Instance()->nextPanelsShown, 1);
    EXPECT_EQ(Played(SFXManager::Instance()->stingerWin.name), 1);
    PlayerAnim* player = Player();
    ASSERT_NE(player, nullptr);
    if (!steps.empty() && player->gameObject->ActiveInHierarchy() && player->anim->TintAlpha() > 0.0f) {
        EXPECT_FALSE(player->handHolder->ActiveSelf()) << "the hands came back during the story";
        EXPECT_NE(player->currentAnim, "idle-frown") << "the story's pose was taken over";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryEnding, ::testing::ValuesIn(WinningReplays()),
                         [](const auto& info) { return info.param; });

// The door opens in the step that brings the story to its order, once; the
// toy scanner runs in the step two before that: "scanning" with its clip,
// then "accpet" two seconds later.
class DoorEnding : public ChapterEnding, public ::testing::WithParamInterface<std::string> {};

TEST_P(DoorEnding, OpensTheDoorOnceAtItsOrderAndScansTheToyTwoStepsBefore) {
    Win(GetParam());
    if (HasFatalFailure()) return;
    ASSERT_NE(complete, nullptr);
    ASSERT_TRUE(complete->isHasDoor);
    platform::SkeletonAnimation* door = complete->doorAnim.Get();
    platform::SkeletonAnimation* scanner = complete->scanToyAnim.Get();
    ASSERT_NE(door, nullptr);
    const bool scans = complete->isHasScanToy;
    if (scans) {
        ASSERT_NE(scanner, nullptr);
        EXPECT_EQ(scanner->AnimationName(), "normal");
    }
    const int order = complete->order;
    int doorAt = -1, scanAt = -1, acceptAt = -1;
    for (int frame = 0; frame < 20 * 60 && !PanelShown(); ++frame) {
        Frames(1);
        if (doorAt < 0 && door->AnimationName() == "open") {
            doorAt = frame;
            EXPECT_EQ(Index(), order) << "the door opens in the step that reaches its order";
        }
        if (scans && scanAt < 0 && scanner->AnimationName() == "scanning") {
            scanAt = frame;
            EXPECT_EQ(Index(), order - 1) << "the scanner runs in the step at order - 2";
            EXPECT_EQ(Played(SFXManager::Instance()->scanMachine.name), 1);
        }
        if (scans && acceptAt < 0 && scanner->AnimationName() == "accpet") acceptAt = frame;
    }
    ASSERT_TRUE(PanelShown());
    Frames(180);
    ASSERT_GE(doorAt, 0) << "the door never opened";
    EXPECT_EQ(door->AnimationName(), "open");
    EXPECT_EQ(DoorSounds(), 1) << "the door opens once";
    EXPECT_FALSE(complete->isHasDoor);
    if (scans) {
        ASSERT_GE(scanAt, 0) << "the toy was never scanned";
        EXPECT_NEAR(acceptAt - scanAt, 120, 1);
        EXPECT_NEAR(doorAt - scanAt, complete->coolDown * 60.0f, 1.5f);
        EXPECT_EQ(scanner->AnimationName(), "accpet");
        EXPECT_EQ(Played(SFXManager::Instance()->scanMachine.name), 1) << "the scanner's clip plays once";
    }
}

INSTANTIATE_TEST_SUITE_P(Chapters, DoorEnding,
                         ::testing::Values("chapter07_win", "chapter12_win", "chapter15_win",
                                           "chapter21_win"),
                         [](const auto& info) { return info.param; });

// A player who keeps tapping and dragging while the ending plays (on the
// hands' old places, the character, the machines, the room) changes nothing:
// every step shows once and in order, every clip and the panel come once,
// the level stays won, and the character still leaves as the story says.
class HurriedEnding : public ChapterEnding, public ::testing::WithParamInterface<std::string> {};

TEST_P(HurriedEnding, GesturesDuringTheStoryChangeNothing) {
    Win(GetParam());
    if (HasFatalFailure()) return;
    PlayerAnim* player = Player();
    ASSERT_NE(player, nullptr);
    const glm::vec2 body(player->transform().Position());
    const std::vector<glm::vec2> spots = {body + glm::vec2(-0.7f, 0.3f),
                                          body + glm::vec2(0.7f, 0.3f),
                                          body,
                                          {-3.8f, -6.8f},
                                          {3.6f, -6.8f},
                                          {0.0f, 2.0f},
                                          {2.8f, 3.0f}};
    const auto& steps = Steps();
    std::vector<int> shown(steps.size(), 0);
    std::vector<bool> was(steps.size(), false);
    for (int round = 0; round < 400 && !PanelShown(); ++round) {
        const glm::vec2 at = spots[static_cast<size_t>(round) % spots.size()];
        if (round % 3 == 2)
            Drag(at, at + glm::vec2(2.0f, 3.0f), 6);
        else
            Tap(at);
        Frames(round % 4);
        for (size_t i = 0; i < steps.size(); ++i) {
            const bool now = steps[i] && steps[i]->ActiveSelf();
            if (now && !was[i]) ++shown[i];
            was[i] = now;
        }
    }
    ASSERT_TRUE(PanelShown()) << "the story never ended under the gestures";
    for (int i = 0; i < 10; ++i) Tap(spots[static_cast<size_t>(i) % spots.size()]), Frames(10);
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(shown[i], 1) << "step " << i;
    EXPECT_TRUE(gc().isLevelComplete);
    EXPECT_FALSE(gc().isRestartLevel || gc().isLevelFalse || gc().triggerWithMonster);
    EXPECT_EQ(UIController::Instance()->nextPanelsShown, 1);
    EXPECT_EQ(Played(SFXManager::Instance()->stingerWin.name), 1);
    EXPECT_EQ(Played(SFXManager::Instance()->cheering.name), 1);
    if (complete && complete->doorAnim) {
        EXPECT_EQ(DoorSounds(), 1);
    }
    if (complete && complete->scanToyAnim) {
        EXPECT_EQ(Played(SFXManager::Instance()->scanMachine.name), 1);
    }
    EXPECT_FALSE(player->gameObject->ActiveInHierarchy()) << "the character did not leave";
}

INSTANTIATE_TEST_SUITE_P(Chapters, HurriedEnding,
                         ::testing::Values("chapter10_win", "chapter15_win", "chapter18_win"),
                         [](const auto& info) { return info.param; });

}  // namespace
