// The map of the journey and its stars: reached from the home screen, stars
// kept in the preferences across runs, a won chapter played again pays no
// second level payout and no coin twice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "JourneyPlay.h"
#include "core/LevelController.h"
#include "economy/CoinController.h"
#include "economy/GameManager.h"
#include "economy/Journey.h"
#include "ui/JourneyMap.h"

namespace scenario {
namespace {

class Journey_ : public JourneyPlay {
  protected:
    LevelController& level() { return *LevelController::Instance(); }
    // Wins the chapter being played by following the ghost, then waits for the complete screen.
    void WinWithTheGhost() {
        Hint()->freeAfterFailures = 0;
        Frames(1);
        if (!level().hintShown) {
            ASSERT_TRUE(Tap("ShowMeButton"));
        }
        FollowGhost(3000);
        ASSERT_TRUE(gc().isLevelComplete);
        for (int i = 0; i < 1200 && app::GameSession::Screen() != "complete"; ++i) Frames(1);
        ASSERT_EQ(app::GameSession::Screen(), "complete");
    }
    int Money() { return GameManager::Instance()->UserData.Money; }
    // Takes the plain payout and lets the coins land and the next chapter come.
    // (The won level is paid as its complete screen opens.)
    int TakePayout(int before) {
        level().CompleteLevel();
        Frames(240);
        return Money() - before;
    }
    CoinController* ChapterCoin() {
        auto coins = level().pre_chap->GetComponentsInChildren<CoinController>(true);
        return coins.empty() ? nullptr : coins.front();
    }
};

TEST_F(Journey_, AWonChapterPlayedAgainFromTheMapPaysOnlyCoinsNotPaidBefore) {
    Start("chapter01", 0);
    // First win with the coin put out of reach: the level payout alone.
    CoinController* coin = ChapterCoin();
    ASSERT_NE(coin, nullptr);
    const int coinValue = coin->coinValue;
    coin->transform().SetPosition({40.0f, 40.0f, 0.0f});
    int before = Money();
    WinWithTheGhost();
    EXPECT_EQ(TakePayout(before), level().CoinPerLevel);
    EXPECT_EQ(level().nextChap, 1);
    EXPECT_EQ(Journey::Get("chapter01").Stars(), 1) << "won, with a coin missed and the hint shown";

    // From the map: chapter 1 again, the ghost's way picks the coin up.
    level().OpenHomeScreen();
    Frames(2);
    ASSERT_TRUE(Tap("MapButton"));
    EXPECT_EQ(app::GameSession::Screen(), "map");
    ASSERT_TRUE(Tap("MapStop1"));
    EXPECT_TRUE(level().IsMapReplay());
    EXPECT_EQ(level().realChap, 0);
    EXPECT_EQ(app::GameSession::Screen(), "level");
    before = Money();
    WinWithTheGhost();
    EXPECT_EQ(TakePayout(before), coinValue) << "only the coin never paid pays";
    EXPECT_EQ(level().nextChap, 1) << "the journey goes on where it was";
    EXPECT_EQ(Journey::Get("chapter01").Stars(), 2);

    // And once more: nothing at all, by the way home too.
    level().OpenHomeScreen();
    Frames(2);
    level().PlayFromMap(0);
    Frames(2);
    before = Money();
    WinWithTheGhost();
    level().OpenHomeScreen();
    Frames(120);
    EXPECT_EQ(Money(), before);
}

// A coin the hand picks up on its way back, after the payout, is paid then,
// and once in the chapter's life: a replay from the map that picks it up
// again, before or after its own payout, pays nothing for it.
TEST_F(Journey_, ACoinPickedUpAfterThePayoutPaysOnceAcrossReplays) {
    Start("chapter01", 0);
    ChapterCoin()->transform().SetPosition({40.0f, 40.0f, 0.0f});
    const int coinValue = ChapterCoin()->coinValue;
    int before = Money();
    WinWithTheGhost();
    ChapterCoin()->OnHandTouch(*Blue()->gameObject);
    EXPECT_EQ(TakePayout(before), level().CoinPerLevel + coinValue) << "paid as it is picked up";

    for (const bool afterThePayout : {false, true}) {
        SCOPED_TRACE(afterThePayout ? "picked up again after the replay's payout"
                                    : "picked up again before the replay's win");
        level().OpenHomeScreen();
        Frames(2);
        level().PlayFromMap(0);
        Frames(2);
        ASSERT_TRUE(level().IsMapReplay());
        CoinController* coin = ChapterCoin();
        if (afterThePayout)
            coin->transform().SetPosition({40.0f, 40.0f, 0.0f});
        else
            coin->OnHandTouch(*Blue()->gameObject);
        before = Money();
        WinWithTheGhost();
        if (afterThePayout) coin->OnHandTouch(*Blue()->gameObject);
        EXPECT_EQ(TakePayout(before), 0);
    }
}

TEST_F(Journey_, TheMapLocksChaptersNotReachedAndLeavingAReplayKeepsTheJourney) {
    Start("chapter01", 0);
    Frames(1);
    level().OpenHomeScreen();
    Frames(2);
    ASSERT_TRUE(Tap("MapButton"));
    const auto stops = JourneyMap::Stops();
    ASSERT_EQ(stops.size(), level().chapters.size());
    EXPECT_EQ(stops.front().state, JourneyMap::StopState::Current);
    EXPECT_EQ(stops.back().state, JourneyMap::StopState::Locked);
    // A locked stop takes no press; the close button goes back home.
    ASSERT_TRUE(Tap("MapStop2"));
    EXPECT_EQ(app::GameSession::Screen(), "map");
    ASSERT_TRUE(Tap("MapCloseButton"));
    EXPECT_EQ(app::GameSession::Screen(), "home");
    // The current stop plays the current level as the play button would.
    ASSERT_TRUE(Tap("MapButton"));
    ASSERT_TRUE(Tap("MapStop1"));
    EXPECT_FALSE(level().IsMapReplay());
    EXPECT_EQ(app::GameSession::Screen(), "level");
}

// Two runs of the game binary on one data directory: the stars of the first
// are on the map of the second.
TEST(JourneyStars, AreKeptAcrossRunsOfTheGame) {
    const std::string dir = testing_support::MakeTempDir("journey-stars");
    auto run = [&](const std::string& args, const std::string& report) {
        const std::string cmd = std::string(LONGREACH_TEST_BINARY) + " --headless --data-dir " + dir + " " +
                                args + " --report " + dir + "/" + report + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(dir + "/" + report);
        return nlohmann::json::parse(in, nullptr, false);
    };
    const nlohmann::json first = run(
        "--replay " + std::string(LONGREACH_SOURCE_DATA_DIR) + "/replays/chapter02_win.json --frames 1200",
        "r1.json");
    ASSERT_TRUE(first.contains("stars")) << first.dump();
    const auto names = ShippedChapterNames();
    const size_t at = static_cast<size_t>(std::find(names.begin(), names.end(), "chapter02") - names.begin());
    ASSERT_LT(at, names.size());
    EXPECT_GE(first["stars"][at], 2) << "won without the hint";
    EXPECT_EQ(first["hintShown"], false);
    const nlohmann::json second = run("--chapter 5 --frames 2", "r2.json");
    ASSERT_TRUE(second.contains("stars"));
    EXPECT_EQ(second["stars"][at], first["stars"][at]);
}

}  // namespace
}  // namespace scenario
