// The economy as a ledger: seeded whole-game runs by taps (wins, losses, the
// bonus at any moment, continue, home, the shop, the daily wheel), ended by a
// quit or a kill at any moment and started again from the files. The test
// keeps its own books from what happens on screen: what each won level must
// pay (the per-level pay and the coins picked up, once, as the complete
// screen opens), the bonus of the slot the pointer showed at the press (when
// its ad's reward arrives), the wheel's prize as it stops, a skin's price.
// After every frame the balance must be the books' one, and after every
// restart the save file must hold it, and the stored level the levels won
// and skipped. A kill is the files as they were on disk at that moment (the
// exit's saves never run).
//
// LONGREACH_LEDGER_RUNS sets the runs per chunk (25 by default, 8 chunks).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>

#include "GameTaps.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/GameSession.h"
#include "core/GameController.h"
#include "core/LevelController.h"
#include "economy/CoinController.h"
#include "economy/GameManager.h"
#include "economy/GameUtils.h"
#include "level_objects/LevelObjects.h"
#include "platform/Camera.h"
#include "platform/Files.h"
#include "platform/Prefs.h"
#include "platform/Screen.h"
#include "platform/input/Input.h"
#include "platform/services/Services.h"
#include "platform/services/Settings.h"
#include "rewards/DailySpin.h"
#include "rewards/ShopController.h"
#include "rewards/SpinBonusController.h"
#include "services/AdsController.h"
#include "ui/UIController.h"

namespace {

using testing_support::Tappable;

constexpr float kDt = 0.1f;  // coarse frames: the game's timings hold, the runs stay short
constexpr int kChunks = 8;

// Seeds of faults found and not mended yet, named by LONGREACH_LEDGER_OPEN
// ("616,..."), so a longer run still checks every other seed. Each one is a
// fault to mend, not a run to forget.
bool KnownOpen(unsigned seed) {
    const char* list = std::getenv("LONGREACH_LEDGER_OPEN");
    if (!list) return false;
    const std::string all = std::string(",") + list + ",";
    return all.find("," + std::to_string(seed) + ",") != std::string::npos;
}

int RunsPerChunk() {
    const char* n = std::getenv("LONGREACH_LEDGER_RUNS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 25;
}

struct Skin {
    std::string id;
    int price = 0;
    bool byAd = false;
};

std::vector<Skin> Catalogue() {
    std::ifstream in(std::string(LONGREACH_SOURCE_DATA_DIR) + "/shop.json");
    const nlohmann::json j = nlohmann::json::parse(in);
    std::vector<Skin> out;
    for (const auto& e : j["shopItems"])
        out.push_back({e["SkinID"], e["Price"].get<int>(), e["WatchAdsToPay"]});
    return out;
}

std::set<std::string> Ids(const Quorlan::NullableStringArray& a) {
    std::set<std::string> out;
    if (a)
        for (const auto& s : *a)
            if (s) out.insert(*s);
    return out;
}

// The bonus multiple of a pointer `d` from the left bound of a bar `D` long:
// five zones of a fifth each, 2 3 5 3 2.
int Multiple(float d, float D) {
    const float f = D > 0.0f ? d / D : 0.0f;
    if (f < 0.2f || f >= 0.8f) return 2;
    if (f < 0.4f || f >= 0.6f) return 3;
    return 5;
}

class Ledger : public testing_support::EngineTest, public ::testing::WithParamInterface<int> {
  protected:
    std::mt19937 rng;
    std::unique_ptr<app::GameSession> session;
    const std::vector<Skin> catalogue = Catalogue();
    std::ostringstream story;
    int frame = 0;

    // The books.
    int64_t expected = 0;
    int expectedLevel = 0;
    std::set<uint64_t> counted;                          // chapters whose win was paid
    std::map<uint64_t, std::map<uint64_t, int>> picked;  // coins picked up, by chapter and coin
    uint64_t wonChapter = 0;
    int wonPayout = 0;
    int askedBonus = -1;
    bool lightWas = false, watchedWas = false, panelWas = false, inReplay = false;
    std::set<std::string> buyableWas, ownedWas;

    void SetUp() override {
        platform::Settings::Override(nlohmann::json::parse(R"({"ads": {
            "initDelaySeconds": 0.2, "autoCloseSeconds": 0.6,
            "interstitial": {"loadLatencySeconds": 0.2, "durationSeconds": 0.5},
            "rewarded": {"loadLatencySeconds": 0.3, "durationSeconds": 0.6},
            "banner": {"reserveStrip": false}}})"));
        platform::Services::Install(platform::MakeLocalAdNetwork());
        platform::Screen::Set(1080, 1920);
        platform::Camera::SetScreenSize(1080, 1920);
    }

    int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
    bool Chance(float p) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng) < p; }
    platform::Scene& Scene() { return engine->GetScene(); }
    LevelController* Level() { return Scene().FindFirst<LevelController>(); }
    GameManager* Gm() { return GameManager::Instance(); }
    std::string Screen() { return app::GameSession::Screen(); }

    // ---- starting, quitting and killing ----

    void StartGame() {
        engine.reset();
        engine = std::make_unique<platform::Engine>();
        platform::Input::Reset();
        platform::Prefs::Load();
        app::AddGameModules(*engine, true, nullptr);
        session = std::make_unique<app::GameSession>();
        app::Options options;
        options.headless = true;
        auto err = session->Start(options);
        ASSERT_FALSE(err) << *err;
        for (int i = 0; i < 200 && !(Level() && Gm() && Gm()->HasUserData() && Screen() == "home"); ++i)
            engine->Frame(kDt);
        ASSERT_EQ(Screen(), "home") << "the game did not reach its home screen\n" << story.str();
        counted.clear();
        picked.clear();
        wonChapter = 0;
        askedBonus = -1;
        lightWas = watchedWas = panelWas = inReplay = false;
        SeeSkins();
    }

    // The files as the disk holds them now (none: absent).
    std::map<std::string, std::optional<std::string>> DiskNow() {
        Quorlan::GameUtils::WaitForPlayerData();  // a write the save thread has started lands first
        std::map<std::string, std::optional<std::string>> out;
        for (const std::string& p : {Quorlan::GameUtils::PlayerDataPath(), platform::Prefs::FilePath()})
            out[p] = platform::Files::ReadAll(p);
        return out;
    }

    void End(bool kill) {
        story << (kill ? "kill" : "quit") << " at frame " << frame << " on " << Screen() << "\n";
        std::map<std::string, std::optional<std::string>> disk;
        if (kill) {
            disk = DiskNow();
        } else {
            // What the game does when it is closed or sent SIGTERM.
            platform::Prefs::Save();
            Quorlan::GameUtils::FlushPlayerData();
        }
        engine.reset();
        Quorlan::GameUtils::WaitForPlayerData();
        platform::Services::Install(platform::MakeLocalAdNetwork());
        if (!kill) return;
        for (const auto& [path, bytes] : disk) {
            std::error_code ec;
            std::filesystem::remove(path, ec);
            if (bytes) {
                std::string why;
                ASSERT_TRUE(platform::Files::WriteAtomic(path, *bytes, &why)) << why;
            }
        }
    }

    void CheckRestart() {
        const UserData saved = QuorlanCustom::GameUtilsCustom::LoadPlayerData();
        ASSERT_EQ(saved.Money, expected) << "the save file after a restart\n" << story.str();
        ASSERT_EQ(Gm()->UserData.Money, expected);
        ASSERT_EQ(platform::Prefs::GetInt("Current Level", 0), expectedLevel)
            << "the stored level after a restart\n"
            << story.str();
    }

    // ---- the books, after every frame ----

    std::optional<std::string> NextLockedSkin() {
        const UserData& u = Gm()->UserData;
        for (const Skin& s : catalogue)
            if (!u.HasSkin(s.id) && !u.CanBuySkin(s.id) && !s.byAd) return s.id;
        return std::nullopt;
    }

    void SeeSkins() {
        buyableWas = Ids(Gm()->UserData.BuyableSkins);
        ownedWas = Ids(Gm()->UserData.UnlockSkins);
    }

    void Observe() {
        LevelController* l = Level();
        if (!l || !Gm()) return;
        UIController* ui = UIController::Instance();
        const uint64_t chapter = l->pre_chap ? l->pre_chap->InstanceId() : 0;
        // Coins picked up in the chapter (the coin itself goes a second later).
        if (l->pre_chap)
            for (CoinController* c : l->pre_chap->GetComponentsInChildren<CoinController>(true))
                if (c->collectDone && !picked[chapter].count(c->InstanceId())) {
                    picked[chapter][c->InstanceId()] = c->coinValue;
                    // After the payout a coin is paid as it is picked up.
                    if (counted.count(chapter)) expected += c->coinValue;
                    if (chapter == wonChapter) wonPayout += c->coinValue;
                }
        // A won level is paid as the complete screen opens: its pay and its coins.
        const bool panel = ui->completeLevelUI && ui->completeLevelUI->ActiveInHierarchy();
        const bool opened = panel && !panelWas;
        panelWas = panel;
        if (opened && chapter && !counted.count(chapter)) {
            counted.insert(chapter);
            int coins = 0;
            for (const auto& [id, v] : picked[chapter]) coins += v;
            wonChapter = chapter;
            // A chapter replayed from the map pays only coins it never paid.
            wonPayout = l->IsMapReplayPayout() ? l->LevelPayout() : l->CoinPerLevel + coins;
            askedBonus = -1;
            expected += wonPayout;
            if (!l->IsMapReplayPayout()) ++expectedLevel;  // a replay leaves the stored level
            story << "won, pays " << wonPayout << " at frame " << frame << "\n";
        }
        // A watched rewarded ad pays as it closes.
        AdsController* ads = AdsController::Instance();
        const bool watched = ads && ads->isFinishedWatchingAds;
        if (watchedWas && !watched && ads) {
            const std::string placement = ads->CurrentAdRewardPlacement();
            story << "reward " << placement << " at frame " << frame << "\n";
            if (placement == "Get Spin Bonus" && askedBonus >= 0) {
                if (askedBonus > wonPayout) expected += askedBonus - wonPayout;
                askedBonus = -1;
            } else if (placement == "SkipLevel" && !inReplay) {
                ++expectedLevel;  // a replay's skip goes on at the stored level, which stays
            }
        }
        watchedWas = watched;
        // Whether the level on screen (or under the skip's ad) is a replay from the map.
        if (Screen() == "level" || Screen() == "fail") inReplay = l->IsMapReplay();
        // The wheel's prize is the player's as it stops (its light comes on).
        auto* daily = Scene().FindFirst<DailySpinReward>();
        SpinDaily* wheel = daily ? daily->Wheel.Get() : nullptr;
        const bool light = wheel && wheel->lightArea && wheel->lightArea->ActiveSelf();
        if (light && !lightWas && wheel->lastResult >= 0) {
            const int type = static_cast<int>(wheel->prize[static_cast<size_t>(wheel->lastResult)]->type);
            const int prize = type >= 10                                                           ? type
                              : type == static_cast<int>(DailyItemType::SKIN) && !NextLockedSkin() ? 200
                                                                                                   : 0;
            expected += prize;
            story << "wheel stops on " << type << ", pays " << prize << " at frame " << frame << "\n";
        }
        lightWas = light;
        // A skin that was for sale and is owned now was bought.
        const std::set<std::string> owned = Ids(Gm()->UserData.UnlockSkins);
        for (const Skin& s : catalogue)
            if (owned.count(s.id) && !ownedWas.count(s.id) && buyableWas.count(s.id)) {
                expected -= s.price;
                story << "bought " << s.id << " for " << s.price << " at frame " << frame << "\n";
            }
        SeeSkins();
        ASSERT_EQ(Gm()->UserData.Money, expected)
            << "the balance left the books at frame " << frame << " on " << Screen() << "\n"
            << story.str();
    }

    void Step() {
        engine->Frame(kDt);
        ++frame;
        Observe();
    }

    // ---- the gestures ----

    void Tap() {
        std::vector<Tappable> all = testing_support::TappableButtons(Scene()), controls;
        for (const Tappable& t : all)
            if (!testing_support::IsBlocker(t.object)) controls.push_back(t);
        if (controls.empty()) return Step();
        // Home is where a run goes on: mostly play, sometimes the shop or the wheel.
        const Tappable* pick = &controls[static_cast<size_t>(Int(0, static_cast<int>(controls.size()) - 1))];
        for (const Tappable& t : controls)
            if ((t.name == "PlayButton" && Chance(0.5f)) || (t.name == "NextLevelButton" && Chance(0.3f)))
                pick = &t;
        const Tappable t = *pick;
        story << "tap " << t.name << " on " << Screen() << " at frame " << frame << "\n";
        auto* panel = Scene().FindFirst<SpinBonusController>(true);
        LevelController* l = Level();
        platform::Input::Feed(platform::PointerType::Down, t.at);
        Step();
        // The bonus is taken at the release, from the slot the pointer shows then.
        const bool asked = l && l->isRewardBonusCoin;
        const float d =
            panel && panel->point ? std::abs(panel->point->WorldPosition().x - panel->m_left.x) : 0.0f;
        platform::Input::Feed(platform::PointerType::Up, t.at);
        Step();
        if (l && !asked && l->isRewardBonusCoin && panel) {
            askedBonus = Multiple(d, panel->m_Distance) * wonPayout;
            story << "  bonus asked: " << askedBonus << "\n";
        }
    }

    void Gesture() {
        const std::string screen = Screen();
        GameController* g = Scene().FindFirst<GameController>();
        if (screen == "level" && g && !g->isLevelComplete && !g->isLevelFalse) {
            const int pick = Int(0, 9);
            if (pick < 6) {
                story << "solve at frame " << frame << "\n";
                level_objects::CompleteLevel();
            } else if (pick < 8) {
                story << "lose at frame " << frame << "\n";
                g->isLevelFalse = true;
            } else {
                return Tap();
            }
            return Step();
        }
        if (Chance(0.35f)) {
            const int n = Int(1, 25);
            for (int i = 0; i < n && !HasFatalFailure(); ++i) Step();
            return;
        }
        Tap();
    }

    void Run(unsigned seed) {
        rng.seed(seed * 7919u + 3u);
        platform::Random::Seed(seed);
        story.str("");
        story << "seed " << seed << "\n";
        const std::string dir = testing_support::MakeTempDir("ledger-" + std::to_string(seed));
        platform::Files::SetDataDir(dir);
        platform::Prefs::Reset();
        // A returning player: the opening story was seen; half of them with coins for the shop.
        std::ofstream(dir + "/prefs.json") << R"({"int": {"Open Story Played": 1}})";
        expected = 0;
        expectedLevel = 0;
        if (seed % 2 == 0) {
            UserData u;
            u.Money = 1600;
            std::ofstream(Quorlan::GameUtils::PlayerDataPath(), std::ios::binary)
                << Quorlan::GameUtils::SerializePlayerData(u);
            expected = 1600;
        }
        const int sessions = Int(2, 3);
        for (int s = 0; s < sessions && !HasFatalFailure(); ++s) {
            StartGame();
            if (HasFatalFailure()) return;
            CheckRestart();
            const int until = frame + Int(60, 220);
            while (frame < until && !HasFatalFailure()) Gesture();
            if (HasFatalFailure()) return;
            End(Chance(0.6f));
        }
        if (HasFatalFailure()) return;
        StartGame();
        if (HasFatalFailure()) return;
        CheckRestart();
        engine.reset();
        Quorlan::GameUtils::WaitForPlayerData();
        platform::Services::Install(platform::MakeLocalAdNetwork());
        engine = std::make_unique<platform::Engine>();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The moments where rewards used to be lost, each played by taps, killed
// there and started again.
class LedgerCases : public Ledger {
  protected:
    void Begin(int money = 0, float meter = 0.0f) {
        const std::string dir = testing_support::MakeTempDir("ledger-case");
        platform::Files::SetDataDir(dir);
        std::ofstream(dir + "/prefs.json") << R"({"int": {"Open Story Played": 1}})";
        UserData u;
        u.Money = money;
        u.CurrentUnlockProgress = meter;
        std::ofstream(Quorlan::GameUtils::PlayerDataPath(), std::ios::binary)
            << Quorlan::GameUtils::SerializePlayerData(u);
        expected = money;
        StartGame();
    }
    bool WaitFor(const std::function<bool()>& until, int frames = 200) {
        for (int i = 0; i < frames && !until() && !HasFatalFailure(); ++i) Step();
        return until();
    }
    std::optional<Tappable> Find(const std::string& name) {
        for (const Tappable& t : testing_support::TappableButtons(Scene()))
            if (t.name == name) return t;
        return std::nullopt;
    }
    void TapNamed(const std::string& name) {
        ASSERT_TRUE(WaitFor([&] { return Find(name).has_value(); })) << name << " never showed";
        const Tappable t = *Find(name);
        auto* panel = Scene().FindFirst<SpinBonusController>(true);
        platform::Input::Feed(platform::PointerType::Down, t.at);
        Step();
        const float d =
            panel && panel->point ? std::abs(panel->point->WorldPosition().x - panel->m_left.x) : 0.0f;
        const bool asked = Level() && Level()->isRewardBonusCoin;
        platform::Input::Feed(platform::PointerType::Up, t.at);
        Step();
        if (Level() && !asked && Level()->isRewardBonusCoin && panel)
            askedBonus = Multiple(d, panel->m_Distance) * wonPayout;
    }
    void WinALevel() {
        TapNamed("PlayButton");
        ASSERT_TRUE(WaitFor([&] { return Screen() == "level"; }));
        level_objects::CompleteLevel();
        ASSERT_TRUE(WaitFor([&] { return Screen() == "complete"; }));
    }
    void KillAndRestart() {
        End(true);
        StartGame();
        CheckRestart();
    }
};

TEST_F(LedgerCases, ContinueThenAKillWithinASecondKeepsTheCoins) {
    Begin();
    WinALevel();
    TapNamed("NextLevelButton");
    Step();
    Step();
    KillAndRestart();
    EXPECT_EQ(expected, 100);
}

TEST_F(LedgerCases, AKillWhileTheCompleteScreenIsOpenKeepsTheLevelsPay) {
    Begin(40);
    WinALevel();
    KillAndRestart();
    EXPECT_EQ(expected, 140);
    EXPECT_EQ(expectedLevel, 1);
}

TEST_F(LedgerCases, TheBonusPaysTheSlotPressedAndNothingBeforeThePointerRuns) {
    Begin();
    WinALevel();
    auto* panel = Scene().FindFirst<SpinBonusController>(true);
    EXPECT_FALSE(Find("RewardBonusButton")) << "the bonus button takes no press before the pointer runs";
    EXPECT_EQ(panel->numCoinBonusText->text, "+500") << "this level's amount from the first frame";
    ASSERT_TRUE(WaitFor([&] { return panel->PointerRuns() && Find("RewardBonusButton"); }));
    for (int i = Int(0, 12); i > 0; --i) Step();
    TapNamed("RewardBonusButton");
    ASSERT_GE(askedBonus, 200);
    const int bonus = askedBonus;
    ASSERT_TRUE(WaitFor([&] { return askedBonus < 0; }, 100)) << "the reward never arrived";
    KillAndRestart();
    EXPECT_EQ(expected, bonus);
}

TEST_F(LedgerCases, HomeBeforeTheMeterArrivesKeepsItAndOffersTheSkinAtHome) {
    Begin(0, 80.0f);
    WinALevel();
    TapNamed("HomeButton");
    KillAndRestart();
    EXPECT_FLOAT_EQ(Gm()->UserData.CurrentUnlockProgress, 100.0f);
    ASSERT_TRUE(WaitFor([&] { return Screen() == "newSkinPopup"; }, 60))
        << "the earned skin is offered at home";
    TapNamed("DeclineButton");
    KillAndRestart();
    EXPECT_FLOAT_EQ(Gm()->UserData.CurrentUnlockProgress, 0.0f);
    EXPECT_TRUE(Gm()->UserData.CanBuySkin("2"));
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_EQ(Screen(), "home") << "answered: not offered again";
}

TEST_F(LedgerCases, AFreeSpinKilledBeforeItsPrizeIsNotOfferedAgain) {
    Begin();
    TapNamed("SpinDailyButton");
    TapNamed("SpinButton");
    KillAndRestart();
    auto* daily = Scene().FindFirst<DailySpinReward>();
    ASSERT_NE(daily, nullptr);
    EXPECT_FALSE(daily->CanSpin) << "the spin's time was in the file before the wheel turned";
    EXPECT_EQ(expected, 0);
}

// A won chapter replayed from the map, lost and skipped by ad: the skip ends
// the replay as a win there would, the game goes on at the stored level and
// the stored level stays where the journey is (neither back nor on); the
// watched skip still fills the meter.
TEST_F(LedgerCases, ASkipDuringAReplayFromTheMapGoesOnAtTheStoredLevel) {
    Begin();
    WinALevel();
    TapNamed("HomeButton");
    TapNamed("MapButton");
    TapNamed("MapStop1");
    ASSERT_TRUE(WaitFor([&] { return Screen() == "level"; }));
    ASSERT_TRUE(Level()->IsMapReplay());
    const float meter = Gm()->UserData.CurrentUnlockProgress;
    ASSERT_TRUE(GameController::Instance()->Decide(GameController::Result::Failed));
    TapNamed("SkipButton");
    ASSERT_TRUE(WaitFor([&] { return Screen() == "level" && !Level()->IsMapReplay(); }))
        << "the skip's reward never took the game on";
    EXPECT_EQ(Level()->nextChap, 1);
    EXPECT_EQ(Level()->realChap, 1);
    EXPECT_EQ(UIController::Instance()->levelText->text, "LEVEL 2");
    KillAndRestart();
    EXPECT_EQ(expectedLevel, 1);
    EXPECT_FLOAT_EQ(Gm()->UserData.CurrentUnlockProgress, meter + 20.0f);
}

TEST_P(Ledger, WhatWasEarnedIsInTheFilesAfterEveryQuitAndKill) {
    const int runs = RunsPerChunk();
    for (int i = 0; i < runs && !HasFatalFailure(); ++i) {
        const unsigned seed = static_cast<unsigned>(GetParam() * runs + i + 1);
        if (KnownOpen(seed)) continue;
        Run(seed);
    }
}

INSTANTIATE_TEST_SUITE_P(Chunks, Ledger, ::testing::Range(0, kChunks),
                         [](const auto& info) { return "chunk" + std::to_string(info.param); });

}  // namespace
