// Seeded random play of the whole game loop by taps, the way an impatient
// player plays: from the splash on, tap any button that shows (also during
// slides, fades, coin flights, the ending stories and the ad overlays),
// sometimes twice fast, sometimes hold it, sometimes drag a hand in a
// chapter, solve or lose the chapter at once, or wait. After every frame the
// game must keep its books: the balance changes only by a level's payout
// (once per won level, when it is won), the rest of a bonus multiple of it
// (once), a skin's price or a prize of the wheel, and is never negative; the stored level moves on by one per
// won or skipped level and never on a failed one; a new skin comes from a purchase or a watched reward ad; no
// two screens that exclude each other are open together; something always offers a way on. At the end the
// save file and the preferences read back equal to what the game holds.
#include <gtest/gtest.h>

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
#include "arm/PlayerController.h"
#include "characters/Stories.h"
#include "core/GameController.h"
#include "core/LevelController.h"
#include "economy/CoinManager.h"
#include "economy/GameManager.h"
#include "economy/GameUtils.h"
#include "level_objects/LevelObjects.h"
#include "platform/Camera.h"
#include "platform/Prefs.h"
#include "platform/Screen.h"
#include "platform/input/Input.h"
#include "platform/services/Services.h"
#include "platform/services/Settings.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiTree.h"
#include "platform/ui/Widgets.h"
#include "rewards/DailySpin.h"
#include "rewards/ShopController.h"
#include "rewards/SpinBonusController.h"
#include "ui/UIController.h"

namespace {

constexpr int kFrames = 4000;
constexpr float kFrame = 1.0f / 60.0f;

struct Skin {
    int price = 0;
    bool byAd = false;
};

std::map<std::string, Skin> Catalogue() {
    std::ifstream in(std::string(LONGREACH_SOURCE_DATA_DIR) + "/shop.json");
    const nlohmann::json j = nlohmann::json::parse(in);
    std::map<std::string, Skin> out;
    for (const auto& e : j["shopItems"])
        out[e["SkinID"]] = {e["Price"].get<int>(), e["WatchAdsToPay"].get<bool>()};
    return out;
}

std::set<std::string> Owned(const UserData& u) {
    std::set<std::string> out;
    if (u.UnlockSkins)
        for (const auto& s : *u.UnlockSkins)
            if (s) out.insert(*s);
    return out;
}

std::vector<std::string> Strings(const Quorlan::NullableStringArray& a) {
    std::vector<std::string> out;
    if (a)
        for (const auto& s : *a) out.push_back(s ? *s : std::string("<null>"));
    return out;
}

using testing_support::IsBlocker;
using testing_support::Tappable;

class ScreenChaos : public testing_support::EngineTest, public ::testing::WithParamInterface<unsigned> {
  protected:
    std::mt19937 rng;
    app::GameSession session;
    std::map<std::string, Skin> catalogue = Catalogue();
    std::ostringstream story;  // what the run did, for a failure message

    // The books.
    bool tracking = false;
    int64_t committed = 0;       // the balance last seen
    int pendingPayout = -1;      // a won level's payout not yet paid (-1: none)
    int bonusBase = -1;          // the payout a bonus may still top up (-1: none)
    uint64_t payoutChapter = 0;  // the chapter instance it belongs to
    std::set<uint64_t> paidChapters, advancedChapters;
    int storedLevel = 0;
    std::set<std::string> owned;
    int rewardSeenFrame = -100000;  // the last frame a watched rewarded ad showed "Reward granted!"
    int wheelPrize = 0;             // coins the wheel owes
    int wheelResultSeen = -1;
    bool wheelWasBusy = false;
    int frame = 0;
    int idleFrames = 0;
    std::map<uint64_t, float> lastAlpha;

    void SetUp() override {
        // Short ads that wait for a tap on their close button for a while.
        platform::Settings::Override(nlohmann::json::parse(R"({"ads": {
            "initDelaySeconds": 0.3, "autoCloseSeconds": 2.5,
            "interstitial": {"loadLatencySeconds": 0.4, "durationSeconds": 1.5},
            "rewarded": {"loadLatencySeconds": 0.6, "durationSeconds": 2.0},
            "banner": {"reserveStrip": false}}})"));
        // Every third run on a poor network: ads often missing or failing to show.
        if (GetParam() % 3 == 1)
            platform::Settings::Override(nlohmann::json::parse(R"({"ads": {
                "interstitial": {"fillRate": 0.4, "displayFailureRate": 0.3},
                "rewarded": {"fillRate": 0.4, "displayFailureRate": 0.3}}})"));
        platform::Services::Install(platform::MakeLocalAdNetwork());
        platform::Screen::Set(1080, 1920);
        platform::Camera::SetScreenSize(1080, 1920);
    }

    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
    bool Chance(float p) { return Uniform(0.0f, 1.0f) < p; }

    GameManager* Gm() { return GameManager::Instance(); }
    LevelController* Level() { return engine->GetScene().FindFirst<LevelController>(); }
    GameController* Gc() { return engine->GetScene().FindFirst<GameController>(); }
    bool InGame() { return Level() && Gc() && UIController::Instance(); }

    // Every reward is credited when it is decided, before its coins fly.
    int CommittedNow() { return Gm()->UserData.Money; }

    // Every button a finger could press now, at its centre.
    std::vector<Tappable> Buttons() { return testing_support::TappableButtons(engine->GetScene()); }

    std::vector<PlayerController*> Hands() {
        std::vector<PlayerController*> out;
        for (PlayerController* pc : engine->GetScene().FindAll<PlayerController>(false))
            if (pc->gameObject->ActiveInHierarchy()) out.push_back(pc);
        return out;
    }

    void Step() {
        engine->Frame(kFrame);
        ++frame;
        Check();
    }
    void Wait(int n) {
        for (int i = 0; i < n && !HasFatalFailure(); ++i) Step();
    }
    void Press(glm::vec2 px) { platform::Input::Feed(platform::PointerType::Down, px); }
    void Release(glm::vec2 px) { platform::Input::Feed(platform::PointerType::Up, px); }

    std::string ScreenName() { return app::GameSession::Screen(); }

    // ---- the invariants, after every frame ----

    void StartBooks() {
        tracking = true;
        committed = CommittedNow();
        storedLevel = platform::Prefs::GetInt("Current Level", 0);
        owned = Owned(Gm()->UserData);
    }

    bool RewardedRecently() { return frame - rewardSeenFrame < 240; }

    void WatchAds() {
        platform::GameObject* ad = engine->GetScene().FindByName("AdOverlay");
        platform::Transform* card = ad ? ad->transform.Find("Card") : nullptr;
        platform::Transform* count = card ? card->Find("Countdown") : nullptr;
        if (auto* t = count ? count->gameObject->GetComponent<platform::Text>() : nullptr;
            t && t->text == "Reward granted!")
            rewardSeenFrame = frame;
    }

    void WatchWheel() {
        auto* daily = engine->GetScene().FindFirst<DailySpinReward>();
        SpinDaily* wheel = daily ? daily->Wheel.Get() : nullptr;
        if (!wheel) return;
        // A result settles when the spin stops: the coins it owes become payable.
        if (wheel->Busy() && wheel->lastResult >= 0 && wheel->lastResult != wheelResultSeen) {
            wheelResultSeen = wheel->lastResult;
            if (SpinDailyItem* item = wheel->prize[static_cast<size_t>(wheel->lastResult)].Get()) {
                const int type = static_cast<int>(item->type);
                wheelPrize = type >= 50 ? type : type == static_cast<int>(DailyItemType::SKIN) ? 200 : 0;
                story << "wheel stops on " << type << " at frame " << frame << "\n";
            }
        }
        if (wheelWasBusy && !wheel->Busy()) wheelResultSeen = -1;
        wheelWasBusy = wheel->Busy();
    }

    void CheckMoney() {
        GameManager* gm = Gm();
        ASSERT_GE(gm->UserData.Money, 0) << "negative balance at frame " << frame << "\n" << story.str();
        const int now = CommittedNow();
        const int delta = now - static_cast<int>(committed);
        const std::set<std::string> ownedNow = Owned(gm->UserData);
        // Skins that became owned this frame.
        std::vector<std::string> fresh;
        for (const auto& s : ownedNow)
            if (!owned.count(s)) fresh.push_back(s);
        int bought = 0;
        for (const auto& s : fresh) {
            auto it = catalogue.find(s);
            ASSERT_NE(it, catalogue.end()) << "skin " << s << " is not in the catalogue";
            // A coin skin bought now costs its price; any other new skin needs a watched reward ad.
            if (!it->second.byAd && delta == -it->second.price && it->second.price > 0 && bought == 0) {
                bought = it->second.price;
                continue;
            }
            ASSERT_TRUE(RewardedRecently())
                << "skin " << s << " unlocked with no purchase and no watched ad at frame " << frame
                << " (balance change " << delta << ")\n"
                << story.str();
        }
        ASSERT_TRUE(ownedNow.count(gm->UserData.SkinInUse))
            << "wears skin " << gm->UserData.SkinInUse << " it does not own, at frame " << frame;
        for (const auto& s : owned)
            ASSERT_TRUE(ownedNow.count(s)) << "skin " << s << " was lost at frame " << frame << "\n"
                                           << story.str();
        owned = ownedNow;
        if (delta != 0 && bought == 0) {
            bool legal = false;
            std::string why;
            if (delta > 0 && pendingPayout >= 0) {
                for (int m : {1, 2, 3, 5})
                    if (delta == m * pendingPayout) legal = true;
                if (legal) {
                    paidChapters.insert(payoutChapter);
                    bonusBase = delta == pendingPayout ? pendingPayout : -1;
                    pendingPayout = -1;
                    why = "level payout";
                }
            }
            // The bonus ad watched after the plain payout: the rest of its multiple.
            if (!legal && delta > 0 && bonusBase > 0 && RewardedRecently()) {
                for (int m : {1, 2, 4})
                    if (delta == m * bonusBase) legal = true;
                if (legal) {
                    bonusBase = -1;
                    why = "bonus";
                }
            }
            if (!legal && delta > 0 && delta == wheelPrize) {
                legal = true;
                wheelPrize = 0;
                why = "wheel prize";
            }
            ASSERT_TRUE(legal) << "the balance changed by " << delta << " at frame " << frame << " on screen "
                               << ScreenName() << " (payout owed " << pendingPayout << ", wheel owes "
                               << wheelPrize << ")\n"
                               << story.str();
            story << why << " " << delta << " at frame " << frame << "\n";
        }
        committed = now;
    }

    void CheckLevelFlow() {
        GameController* g = Gc();
        LevelController* l = Level();
        const uint64_t chapter = l->pre_chap ? l->pre_chap->InstanceId() : 0;
        // A won level owes one payout, from the frame it is won until it is paid.
        if (g->isLevelComplete && chapter != 0 && chapter != payoutChapter && !paidChapters.count(chapter)) {
            payoutChapter = chapter;
            pendingPayout = l->LevelPayout();
            bonusBase = -1;
        }
        if (chapter == payoutChapter && pendingPayout >= 0) pendingPayout = l->LevelPayout();
        const int stored = platform::Prefs::GetInt("Current Level", 0);
        if (stored != storedLevel) {
            ASSERT_EQ(stored, storedLevel + 1) << "the stored level jumped at frame " << frame << "\n"
                                               << story.str();
            // The level that moves it on: the one played now (won), or a failed one skipped by a watched ad.
            const bool won = g->isLevelComplete && !advancedChapters.count(chapter);
            ASSERT_TRUE(won || RewardedRecently())
                << "the stored level moved on from a level neither won nor skipped, at frame " << frame
                << " on " << ScreenName() << "\n"
                << story.str();
            if (won) advancedChapters.insert(chapter);
            story << "stored level " << stored << " at frame " << frame << "\n";
            storedLevel = stored;
        }
    }

    void CheckScreens() {
        UIController* ui = UIController::Instance();
        // A panel fading out on its way closed no longer counts as open.
        auto open_ = [this](platform::GameObject* o) {
            if (!o || !o->ActiveInHierarchy()) return false;
            auto* group = o->GetComponent<platform::CanvasGroup>();
            if (!group) return true;
            float& last = lastAlpha[o->InstanceId()];
            const bool closing = group->alpha < last || group->alpha <= 0.0f;
            last = group->alpha;
            return !closing;
        };
        auto shown = [&](const platform::Ref<platform::GameObject>& ref) { return open_(ref.Get()); };
        const bool complete = shown(ui->completeLevelUI), fail = shown(ui->failLevelUI),
                   home = shown(ui->homeScreen), settings = shown(ui->m_GUI);
        auto* shop = engine->GetScene().FindFirst<ShopController>();
        const bool shopOpen = shop && shop->IsOpen() && open_(shop->ShopHolder->gameObject);
        const bool spin = ui->SpinDailyPopup && open_(ui->SpinDailyPopup->gameObject);
        auto* bonus = engine->GetScene().FindFirst<SpinBonusController>();
        const bool newSkin = bonus && shown(bonus->NewSkinPopup);
        std::string open;
        for (auto [on, name] : {std::pair{complete, "complete"},
                                {fail, "fail"},
                                {home, "home"},
                                {settings, "settings"},
                                {shopOpen, "shop"},
                                {spin, "dailySpin"},
                                {newSkin, "newSkinPopup"}})
            if (on) open += std::string(open.empty() ? "" : ", ") + name;
        const std::string where =
            " at frame " + std::to_string(frame) + " (open: " + open + ")\n" + story.str();
        ASSERT_FALSE(complete && fail) << "both level panels" << where;
        ASSERT_FALSE(home && (complete || fail)) << "home under a level panel" << where;
        ASSERT_FALSE((shopOpen || spin) && (complete || fail)) << "a home popup over a level panel" << where;
        ASSERT_FALSE(newSkin && !complete && !home)
            << "the new-skin popup over neither its panel nor home" << where;
        ASSERT_FALSE(shopOpen && spin) << "the shop and the wheel together" << where;
    }

    // Something takes a tap, or a hand can be dragged, or the game is busy on its own for a while.
    void CheckWayOut() {
        const bool busy = ScreenName() == "splash" || ScreenName() == "intro";
        if (busy || !Buttons().empty() || (ScreenName() == "level" && !Hands().empty())) {
            idleFrames = 0;
            return;
        }
        ++idleFrames;
        ASSERT_LT(idleFrames, 20 * 60)
            << "nothing to tap for 20 s on " << ScreenName() << " at frame " << frame << "\n"
            << story.str();
    }

    void Check() {
        if (HasFatalFailure()) return;
        if (!tracking) {
            if (InGame() && Gm() && Gm()->HasUserData()) StartBooks();
            return;
        }
        ASSERT_TRUE(InGame()) << "the game scene went away at frame " << frame;
        WatchAds();
        WatchWheel();
        CheckLevelFlow();
        if (HasFatalFailure()) return;
        CheckMoney();
        if (HasFatalFailure()) return;
        CheckScreens();
        if (HasFatalFailure()) return;
        CheckWayOut();
    }

    // ---- the gestures ----

    void TapSomething() {
        if (Chance(0.08f)) {  // a tap anywhere: on nothing, on the world, at the edge of a panel
            const glm::vec2 at{Uniform(0.0f, 1080.0f), Uniform(0.0f, 1920.0f)};
            story << "tap anywhere on " << ScreenName() << " at frame " << frame << "\n";
            Press(at);
            Step();
            Release(at);
            return Step();
        }
        std::vector<Tappable> buttons = Buttons();
        // Mostly the controls; now and then the dims, backdrops and the banner that only stop a press.
        std::vector<Tappable> controls;
        for (const Tappable& t : buttons)
            if (!IsBlocker(t.object)) controls.push_back(t);
        if (!controls.empty() && !Chance(0.1f)) buttons = controls;
        if (buttons.empty()) return Wait(Int(1, 10));
        const Tappable t = buttons[static_cast<size_t>(Int(0, static_cast<int>(buttons.size()) - 1))];
        story << "tap " << t.object->name << " on " << ScreenName() << " at frame " << frame << "\n";
        const glm::vec2 at = t.at;
        Press(at);
        Step();
        if (Chance(0.15f)) Wait(Int(1, 40));  // held a while
        Release(at);
        Step();
        if (Chance(0.25f)) {  // and again, fast
            story << "  again at frame " << frame << "\n";
            Press(at);
            Step();
            Release(at);
            Step();
        } else if (Chance(0.2f)) {  // or at once another button that showed with it (a panel on its way out)
            const Tappable& u = buttons[static_cast<size_t>(Int(0, static_cast<int>(buttons.size()) - 1))];
            story << "  then " << u.name << " at frame " << frame << "\n";
            Press(u.at);
            Step();
            Release(u.at);
            Step();
        }
    }

    void DragHand() {
        std::vector<PlayerController*> hands = Hands();
        if (ScreenName() != "level" || hands.empty()) return TapSomething();
        PlayerController* hand = hands[static_cast<size_t>(Int(0, static_cast<int>(hands.size()) - 1))];
        const glm::vec2 from = hand->HandPosition();
        story << "drag " << (hand->isRedHand ? "red" : "blue") << " at frame " << frame << "\n";
        platform::Input::Feed({platform::PointerType::Down, from, true});
        Step();
        const glm::vec2 to{Uniform(-4.5f, 4.5f), Uniform(-7.0f, 6.0f)};
        const int n = Int(5, 40);
        for (int i = 1; i <= n && !HasFatalFailure(); ++i) {
            platform::Input::Feed({platform::PointerType::Move, from + (to - from) * (float(i) / n), true});
            Step();
        }
        platform::Input::Feed({platform::PointerType::Up, to, true});
        Step();
    }

    void Gesture() {
        const std::string screen = ScreenName();
        const int pick = Int(0, 99);
        if (screen == "level" && Gc()) {
            if (pick < 35) return TapSomething();
            if (pick < 60) return DragHand();
            if (pick < 80) {
                // The player solves the chapter (or a hazard gets them) at once.
                if (Chance(0.65f)) {
                    story << "solve at frame " << frame << "\n";
                    level_objects::CompleteLevel();
                } else if (!Gc()->isLevelComplete) {
                    story << "lose at frame " << frame << "\n";
                    Gc()->isLevelFalse = true;
                }
                return Wait(Int(0, 30));
            }
            return Wait(Int(1, 60));
        }
        // The panels reveal their last buttons after a few seconds: wait for them now and then.
        const int waitChance = screen == "complete" || screen == "newSkinPopup" ? 45 : 25;
        if (pick >= waitChance) return TapSomething();
        Wait(Int(1, pick < waitChance / 2 ? 30 : 400));
    }

    // ---- the end ----

    void CheckSavedRecord() {
        // What a fresh start would load: the save file, or a new record when nothing was ever saved.
        Quorlan::GameUtils::FlushPlayerData();
        const UserData saved = QuorlanCustom::GameUtilsCustom::LoadPlayerData();
        const UserData& live = Gm()->UserData;
        EXPECT_EQ(saved.Money, live.Money);
        EXPECT_EQ(saved.SkinInUse, live.SkinInUse);
        EXPECT_EQ(Strings(saved.UnlockSkins), Strings(live.UnlockSkins));
        EXPECT_EQ(Strings(saved.BuyableSkins), Strings(live.BuyableSkins));
        EXPECT_FLOAT_EQ(saved.CurrentUnlockProgress, live.CurrentUnlockProgress);
        EXPECT_TRUE(live.HasSkin(live.SkinInUse)) << "wears skin " << live.SkinInUse << " it does not own";

        std::map<std::string, int> held;
        for (const char* key : {"Current Level", "Real Level", "Open Story Played"})
            held[key] = platform::Prefs::GetInt(key, -1);
        ASSERT_TRUE(platform::Prefs::Save());
        platform::Prefs::Load();
        for (const auto& [key, value] : held) EXPECT_EQ(platform::Prefs::GetInt(key, -1), value) << key;
    }
};

TEST_P(ScreenChaos, TapsAcrossTheScreensKeepTheBooks) {
    const unsigned seed = GetParam();
    rng.seed(seed * 104729u + 17u);
    platform::Random::Seed(seed);
    platform::Prefs::Load();
    // Some runs are a first launch (the opening story), some a returning
    // player near the rate prompt's level, with coins for the shop.
    if (seed % 2 == 0) {
        platform::Prefs::SetInt("Open Story Played", 1);
        platform::Prefs::SetInt("Current Level", 4);
        platform::Prefs::SetInt("Real Level", 4);
    }
    app::AddGameModules(*engine, true, nullptr);
    app::Options options;
    options.headless = true;
    auto err = session.Start(options);
    ASSERT_FALSE(err) << *err;
    while (frame < 600 && !tracking && !HasFatalFailure()) Step();
    ASSERT_TRUE(tracking) << "the game scene never opened";
    if (seed % 2 == 0) Gm()->AddMoney(1600);
    if (seed % 3 == 0) {  // the next complete panel offers a skin
        Gm()->UserData.CurrentUnlockProgress = 80.0f;
        Gm()->QuickSave();
    }
    committed = CommittedNow();
    for (int nextSaveCheck = 1000; frame < kFrames && !HasFatalFailure();) {
        Gesture();
        if (frame >= nextSaveCheck && !HasFatalFailure()) {  // the files keep up during play too
            SCOPED_TRACE("at frame " + std::to_string(frame));
            CheckSavedRecord();
            nextSaveCheck += 1000;
        }
    }
    if (HasFatalFailure()) return;
    // Let coins land, ads close and panels settle, then read the files back.
    platform::Input::Feed(platform::PointerType::Up, {1, 1});
    Wait(600);
    if (HasFatalFailure()) return;
    CheckSavedRecord();
}

INSTANTIATE_TEST_SUITE_P(Seeds, ScreenChaos, ::testing::Range(1u, 7u),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

}  // namespace
