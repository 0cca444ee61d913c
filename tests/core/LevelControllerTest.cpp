// Chapter progression: the stored position, the random order past the last
// chapter, restart, step back, coins and the analytics of a level.
#include <fstream>
#include <set>

#include "core/LevelFlowFixture.h"

using platform::Prefs;

TEST_F(LevelFlowTest, FirstLaunchStartsAtTheFirstChapterAndShowsTheOpeningStoryOnce) {
    BuildScene();
    // The story is set after the controller's creation but before its first frame, which is when
    // it is shown.
    level->OpenStory = platform::Template::FromJson("story", {{"name", "OpenStory"}});
    Frames(1);
    EXPECT_EQ(level->nextChap, 0);
    EXPECT_EQ(level->realChap, 0);
    EXPECT_NE(scene().FindByName("OpenStory"), nullptr);
    EXPECT_EQ(Prefs::GetInt("Open Story Played"), 1);
    level->StartPlay();
    EXPECT_EQ(ChapterName(), "Chapter0");
    // The label counts from 1 while nextChap counts from 0.
    EXPECT_EQ(ui->levelText->text, "LEVEL 1");
    EXPECT_TRUE(ui->levelText->gameObject->ActiveSelf());
    EXPECT_FALSE(ui->homeScreen->ActiveSelf());
    EXPECT_EQ(level->pre_chap->transform.Position(), glm::vec3(0, 1, 0));  // at the controller's parent
    // This template has a name and no components, so the story cannot end itself. It is removed
    // from outside after about 14 s, even though play has already begun.
    engine->RunFor(14.1f);
    EXPECT_EQ(scene().FindByName("OpenStory"), nullptr);
}

// The home screen waits under the story and opens when the story ends.
TEST_F(LevelFlowTest, TheHomeScreenOpensWhenTheOpeningStoryEnds) {
    BuildScene();
    level->OpenStory = platform::Template::FromJson(
        "story", {{"name", "OpenStory"}, {"components", {{{"type", "OpenStory"}, {"playTime", 1.0}}}}});
    Frames(1);
    platform::GameObject* story = scene().FindByName("OpenStory");
    ASSERT_NE(story, nullptr);
    EXPECT_FALSE(ui->homeScreen->ActiveSelf()) << "covered by the story";
    // With the frame above this comes to just under the playTime of 1 s, and the 0.2 s below goes
    // past it. The home screen has to open at the end of the story and not before.
    engine->RunFor(0.9f);
    EXPECT_FALSE(ui->homeScreen->ActiveSelf());
    engine->RunFor(0.2f);
    EXPECT_FALSE(story->ActiveSelf());
    EXPECT_TRUE(ui->homeScreen->ActiveSelf());
}

TEST_F(LevelFlowTest, StoredPositionIsRepairedWhenItDoesNotFitTheList) {
    // realChap indexes the ten chapters, while nextChap is the level count and may run past them.
    // That is why 7 with 30 is a valid pair and 11 with 30 is not.
    struct Case {
        int real, current, wantReal, wantNext;
    } cases[] = {
        {4, 4, 4, 4},    // fits
        {11, 30, 0, 0},  // real past the list: start over
        {-3, 2, 0, 0},   // damaged store
        {7, 30, 7, 30},  // random phase keeps its chapter
    };
    for (const auto& c : cases) {
        // Both values are stored before the scene is built, since the controller reads them on
        // creation.
        Prefs::SetInt("Real Level", c.real);
        Prefs::SetInt("Current Level", c.current);
        BuildScene();
        EXPECT_EQ(level->realChap, c.wantReal) << c.real << "/" << c.current;
        EXPECT_EQ(level->nextChap, c.wantNext) << c.real << "/" << c.current;
        // The old scene goes before the next row, so that BuildScene makes a new controller that
        // reads the new values.
        scene().ClearAll();
    }
    // Real Level equal to the number of chapters past the end selects a valid random chapter.
    Prefs::SetInt("Real Level", 10);
    Prefs::SetInt("Current Level", 12);
    BuildScene();
    // 3 to 9 is the range random chapters are picked from. The level count of 12 is kept, as only
    // the chapter needed repair.
    EXPECT_GE(level->realChap, 3);
    EXPECT_LT(level->realChap, 10);
    EXPECT_EQ(level->nextChap, 12);
}

TEST_F(LevelFlowTest, StoredLevelsOutOfRangeAreRepairedNeverWrapped) {
    // The first row holds 2^32 + 1, which would turn into a harmless looking 1 if it were cut to
    // 32 bits; it has to start over at 0 instead. The last row is the largest int: its label adds
    // 1 without overflowing.
    struct Case {
        const char* file;
        int wantNext;
        const char* label;
    } cases[] = {
        {R"({"int": {"Current Level": 4294967297, "Real Level": 4294967297}})", 0, "LEVEL 1"},
        {R"({"int": {"Current Level": 3, "Real Level": 99}})", 0, "LEVEL 1"},
        {R"({"int": {"Current Level": -5, "Real Level": 2}})", 0, "LEVEL 1"},
        {R"({"int": {"Current Level": 2147483647, "Real Level": 5}})", INT32_MAX, "LEVEL 2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The file is written directly because SetInt could not store a number too large for an
        // int. The stream is a temporary, so it is closed and flushed at the end of this
        // statement, before Load reads the file.
        std::ofstream(dataDir + "/prefs.json") << c.file;
        platform::LogCapture quiet;
        Prefs::Reset();
        Prefs::Load();
        BuildScene();
        level->StartPlay();
        EXPECT_EQ(level->nextChap, c.wantNext);
        EXPECT_EQ(ui->levelText->text, c.label);
        EXPECT_TRUE(level->realChap >= 0 && level->realChap < 10) << level->realChap;
        // Completing at the top of the range holds the count there.
        level->SetCompleteLevel();
        EXPECT_GE(level->nextChap, c.wantNext);
        EXPECT_TRUE(level->realChap >= 0 && level->realChap < 10) << level->realChap;
        // A count that had wrapped around at the top would be stored as a negative number.
        EXPECT_GT(Prefs::GetInt("Current Level"), -1);
        scene().ClearAll();
    }
}

TEST_F(LevelFlowTest, AHeldPositionPlaysItsChapterAndLeavesTheStoredOneAlone) {
    Prefs::SetInt("Current Level", 8);
    Prefs::SetInt("Real Level", 8);
    BuildScene();
    // Held before play starts, so that StartPlay opens chapter 2 and not the stored 8.
    level->HoldPosition(2);
    level->StartPlay();
    EXPECT_EQ(ChapterName(), "Chapter2");
    EXPECT_EQ(ui->levelText->text, "LEVEL 3");
    level->SetCompleteLevel();
    level->NextLevel();
    EXPECT_EQ(ChapterName(), "Chapter3");
    // The steps here cover completing, moving on, restarting and stepping back. Each of them
    // normally works on the stored position, and none may write it while a position is held.
    level->ResetChapter();
    level->PreChap();
    EXPECT_EQ(ChapterName(), "Chapter2");
    EXPECT_EQ(Prefs::GetInt("Current Level"), 8);
    EXPECT_EQ(Prefs::GetInt("Real Level"), 8);
}

TEST_F(LevelFlowTest, CompletingPastTheLastChapterPicksRandomlyAwayFromTheRecentOnes) {
    BuildScene(10);
    level->StartPlay();
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        // This is a copy, taken before SetCompleteLevel changes the list, so the pick is compared
        // with the history it was made from.
        std::vector<int> recent = level->playedChap;
        int completed = level->realChap;
        level->SetCompleteLevel();
        EXPECT_EQ(level->nextChap, i + 1);
        // Levels 1 to 9 still follow the list in order. From i = 9 on the count is 10 or more and
        // the chapter is random, which leaves 391 picks.
        if (level->nextChap < 10) {
            EXPECT_EQ(level->realChap, level->nextChap);
            continue;
        }
        int pick = level->realChap;
        seen.insert(pick);
        EXPECT_GE(pick, 3);
        EXPECT_LT(pick, 10);
        // Chapter 9 is exempt: it may come up again even if it was just played.
        if (pick != 9) {
            EXPECT_NE(pick, completed);
            for (int r : recent) EXPECT_NE(pick, r) << "picked a recently played chapter";
        }
        // The history has to stay short. With seven candidates, four recent chapters and the
        // completed one still leave at least two to pick from.
        EXPECT_LE(level->playedChap.size(), 4u);
    }
    EXPECT_EQ(seen.size(), 7u);  // every candidate 3..9 comes up
    EXPECT_EQ(Prefs::GetInt("Current Level"), 400);
    EXPECT_EQ(Prefs::GetInt("Real Level"), level->realChap);
    // SetCompleteLevel only moves the position. The label and the chapter on screen change here,
    // so 400 completions show as level 401 at once.
    level->NextLevel();
    EXPECT_EQ(ui->levelText->text, "LEVEL 401");
}

TEST_F(LevelFlowTest, ChapterStringsAndLevelAnalytics) {
    // Numbers are padded to two digits and longer ones are not cut.
    for (auto [n, s] :
         std::vector<std::pair<int, std::string>>{{0, "00"}, {5, "05"}, {9, "09"}, {10, "10"}, {123, "123"}})
        EXPECT_EQ(LevelController::GetChapString(n), s);
    BuildScene();
    firebase->Initialize();
    // The fake check is answered and a frame runs before play begins, so that analytics is ready
    // when the first event is logged.
    fakes.analytics->FinishCheck(0);
    Frames(1);
    level->StartPlay();
    level->ResetChapter();
    level->SetCompleteLevel();
    level->NextLevel();
    // The restart is logged with the index being played, 00. The completion is logged with the
    // index after the step, 01.
    EXPECT_EQ(fakes.analytics->Names(), (std::vector<std::string>{"Level_Failed_00", "Level_Finished_01"}));
    EXPECT_EQ(ui->levelText->text, "LEVEL 2");
    EXPECT_EQ(ChapterName(), "Chapter1");
}

TEST_F(LevelFlowTest, CompleteLevelPaysAndMovesOnAfterTwoAndAHalfSeconds) {
    BuildScene();
    sfx->UIClick = {"UIClick"};
    sfx->collectEndLevelCoin = {"collectEndLevelCoin"};
    Frames(1);
    level->StartPlay();
    level->CoinInLevel = 20;
    // SetCompleteLevel moves the position, while CompleteLevel pays and opens the chapter at that
    // position after the delay. Without the first call the same chapter would come again.
    level->SetCompleteLevel();
    level->CompleteLevel();
    // Both buttons are locked during the wait, so a second press cannot pay again.
    EXPECT_FALSE(ui->nextLevelBtn->interactable);
    EXPECT_FALSE(ui->rewardBonusButton->interactable);
    // The 120 are the 20 coins of CoinInLevel and 100 more. They are credited within the call,
    // with no frame in between.
    EXPECT_EQ(gameManager->UserData.Money, 120);
    EXPECT_EQ(Played("collectEndLevelCoin"), 1);
    EXPECT_EQ(InterstitialsShown(), 1);
    // 2.45 s and the 0.1 s below lie on both sides of the 2.5 s delay.
    engine->RunFor(2.45f);
    EXPECT_EQ(ChapterName(), "Chapter0");
    engine->RunFor(0.1f);
    EXPECT_EQ(ChapterName(), "Chapter1");
    EXPECT_EQ(level->CoinInLevel, 0);

    // Nothing to pay: only the click, and it still moves on.
    level->CoinPerLevel = 0;
    // The log keeps everything played so far, so only the difference counts.
    int clicks = Played("UIClick");
    level->SetCompleteLevel();
    level->CompleteLevel();
    EXPECT_EQ(Played("UIClick"), clicks + 1);
    EXPECT_EQ(gameManager->UserData.Money, 120);
    engine->RunFor(2.6f);
    EXPECT_EQ(ChapterName(), "Chapter2");
}

TEST_F(LevelFlowTest, RatePromptOnceAtLevelIndexFivePerRun) {
    BuildScene();
    // The position is stored after the controller was created and still counts: completing level
    // index 4 below leads to 5.
    Prefs::SetInt("Current Level", 4);
    Prefs::SetInt("Real Level", 4);
    level->StartPlay();
    level->SetCompleteLevel();
    level->NextLevel();
    EXPECT_EQ(DialogsOpen(Quorlan::PopupType::RATE), 1);
    EXPECT_TRUE(level->isRateDisplayed);
    // Stepping back and completing again reaches index 5 a second time. isRateDisplayed is what
    // keeps the prompt from opening twice.
    level->PreChap();
    level->SetCompleteLevel();
    level->NextLevel();
    EXPECT_EQ(level->nextChap, 5);
    EXPECT_EQ(DialogsOpen(Quorlan::PopupType::RATE), 1);
}

TEST_F(LevelFlowTest, StepBackAndRestartKeepTheStoredPositionValid) {
    BuildScene();
    level->StartPlay();
    level->PreChap();  // at the first level: stays there
    EXPECT_EQ(level->nextChap, 0);
    EXPECT_EQ(level->realChap, 0);
    EXPECT_EQ(ChapterName(), "Chapter0");
    level->SetCompleteLevel();
    // Two completions without NextLevel move the position by two, and NextLevel then opens
    // Chapter2 directly.
    level->SetCompleteLevel();
    level->NextLevel();
    // A failure leaves this flag raised. The restart has to lower it, or the controller would
    // ignore the next failure.
    game->isRestartLevel = true;
    level->ResetChapter();
    EXPECT_FALSE(game->isRestartLevel);
    EXPECT_EQ(ChapterName(), "Chapter2");
    EXPECT_EQ(Prefs::GetInt("Current Level"), 2);
    level->PreChap();
    EXPECT_EQ(ChapterName(), "Chapter1");
    EXPECT_EQ(ui->levelText->text, "LEVEL 2");
    // A replaced chapter is gone only after a frame, so the count below waits for it.
    Frames(1);
    // Only one chapter is alive at a time.
    int chapters = 0;
    // Chapters are roots of the scene, not children of the controller. rfind from position 0
    // matches only names that begin with the word.
    for (auto* r : scene().Roots())
        if (r->name.rfind("Chapter", 0) == 0) ++chapters;
    EXPECT_EQ(chapters, 1);
}

TEST_F(LevelFlowTest, HomeScreenPaysAFinishedLevelOnce) {
    BuildScene();
    level->StartPlay();
    level->CoinInLevel = 15;
    // storyDone marks the level as finished and unpaid. Opening the home screen pays, then lowers
    // it and clears CoinInLevel, so the second opening below pays nothing.
    game->storyDone = true;
    level->OpenHomeScreen();
    EXPECT_EQ(gameManager->UserData.Money, 115);
    EXPECT_EQ(level->CoinInLevel, 0);
    EXPECT_FALSE(game->storyDone);
    EXPECT_TRUE(ui->homeScreen->ActiveSelf());
    EXPECT_FALSE(ui->levelText->gameObject->ActiveSelf());
    // pre_chap reads as empty once the frame has removed the chapter.
    Frames(1);
    EXPECT_FALSE(level->pre_chap);
    level->OpenHomeScreen();
    EXPECT_EQ(gameManager->UserData.Money, 115);
}

TEST_F(LevelFlowTest, ShortChapterListFailsTheSceneLoad) {
    nlohmann::json chapters = nlohmann::json::array();
    for (int i = 1; i <= 7; ++i) chapters.push_back("#chapters/chapter0" + std::to_string(i));
    nlohmann::json scene = {{"id", "lc"},
                            {"components", {{{"type", "LevelController"}, {"chapters", chapters}}}}};
    try {
        // The load has to throw. If it returns, the line below reports the failure; any other type
        // of exception also fails the test.
        platform::Instantiate(*platform::Template::FromJson("scenes/Short.json", scene));
        ADD_FAILURE();
    } catch (const platform::TemplateError& e) {
        EXPECT_NE(std::string(e.what()).find("at least 8 chapters, it has 7"), std::string::npos) << e.what();
    }
}
