/*
 * Drives coins, skins and rewarded ads through the fixture's game manager and compares the record
 * in memory, the record on disk and the number of saves after a step. The three are checked apart
 * because some operations change memory and leave the file for a later save. Ad tests first make
 * an ad ready, then send the request, then finish the ad through the fake, and the reward arrives
 * in that last step. Events are static and outlive a test, so handlers that capture locals are
 * removed before the test ends.
 */
#include <cstdint>
#include <optional>
#include <vector>

#include "EconomyTestSupport.h"
#include "core/LevelController.h"
#include "services/AdsController.h"
#include "ui/SFXManager.h"
#include "ui/UIController.h"

using testing_support::GameSceneTest;

namespace {

// Flattens a nullable array for comparison. A null element turns into "<null>", so it cannot pass
// for an empty string, while a missing array and an empty one both give an empty list.
std::vector<std::string> Ids(const Quorlan::NullableStringArray& a) {
    std::vector<std::string> out;
    if (a)
        for (const auto& e : *a) out.push_back(e.value_or("<null>"));
    return out;
}

using GameManagerTest = GameSceneTest;

TEST_F(GameManagerTest, FirstInstanceWinsLoadsTheSaveAndSurvivesSceneSwitch) {
    // A record saved by an earlier run is what a new manager holds.
    UserData earlier;
    earlier.Money = 77;
    earlier.SkinInUse = "1";
    Quorlan::GameUtils::SavePlayerData(earlier);
    Quorlan::GameUtils::FlushPlayerData();
    // The fixture's own manager holds the instance at this point; without the clear, GM1 would
    // count as the duplicate.
    GameManager::ClearInstance();
    platform::GameObject* first = scene().CreateObject("GM1");
    GameManager* a = first->AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance(), a);
    EXPECT_TRUE(a->HasUserData());
    EXPECT_EQ(a->UserData.Money, 77);

    platform::GameObject* second = scene().CreateObject("GM2");
    // The Ref turns false once its object is destroyed, where the raw pointer would dangle. The
    // object has one frame to disappear.
    platform::Ref<platform::GameObject> secondRef(second);
    second->AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance(), a);
    Frames(1);
    EXPECT_FALSE(secondRef) << "a duplicate destroys its own object";

    // Stands in for a scene switch: what is not marked persistent goes, and the first manager must
    // still be the instance.
    scene().ClearNonPersistent();
    EXPECT_EQ(GameManager::Instance(), a);
}

TEST_F(GameManagerTest, SkinOperationsKeepOneCopyAndSaveWhereTheySay) {
    // AddSkin never saves; the buyable and progress lists save on every call.
    gm->AddSkin("3");
    gm->AddSkin("3");
    // A fresh record already owns "1", so adding "3" twice gives two entries, not three.
    EXPECT_EQ(Ids(gm->UserData.UnlockSkins), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(gm->saveCount, 0);
    EXPECT_FALSE(SaveFileExists());

    gm->AddBuyableSkin("5");
    gm->AddBuyableSkin("5");
    // The buyable list of a fresh record starts with one empty string, which is why "5" comes
    // second.
    EXPECT_EQ(Ids(gm->UserData.BuyableSkins), (std::vector<std::string>{"", "5"}));
    // The second call added nothing and still saved, so the count follows calls, not changes.
    EXPECT_EQ(gm->saveCount, 2);
    gm->AddProgressSkin("1");
    // "1" was in the progress list from the start; the list stays as it was and the count still
    // goes from 2 to 3.
    EXPECT_EQ(Ids(gm->UserData.LastProgressSkin), (std::vector<std::string>{"1"}));
    EXPECT_EQ(gm->saveCount, 3);
    // "3" reached the disk through the saves of the other two lists, since a save writes the whole
    // record.
    EXPECT_EQ(Ids(Saved().UnlockSkins), (std::vector<std::string>{"1", "3"}));

    gm->ChangeSkin("9");  // not owned
    EXPECT_EQ(gm->GetSkinInUse(), "1");
    gm->ChangeSkin("3");
    EXPECT_EQ(gm->GetSkinInUse(), "3");
    EXPECT_EQ(gm->saveCount, 3) << "ChangeSkin does not save";

    gm->OnEquipSkin();  // nothing pending
    EXPECT_EQ(gm->saveCount, 3);
    // The skin is owned before it is made pending, the same state a watched skin ad leaves behind.
    gm->AddSkin("7");
    gm->m_CanEquipSkinId = "7";
    gm->OnEquipSkin();
    EXPECT_EQ(gm->GetSkinInUse(), "7");
    // Equipping uses up the pending id, so pressing the button again finds nothing to equip.
    EXPECT_EQ(gm->m_CanEquipSkinId, "");
    EXPECT_EQ(Saved().SkinInUse, "7");
}

TEST_F(GameManagerTest, SpendingTheWholeBalanceLeavesZeroSavedAndRedrawn) {
    gm->AddMoney(300);
    std::vector<int> shown;
    // Subscribed after the first AddMoney, so the list holds just the balance announced by the
    // spending: a single 0.
    auto token = GameManager::OnMoneyChanged.Add([&](int money) { shown.push_back(money); });
    gm->AddMoney(-300);
    GameManager::OnMoneyChanged.Remove(token);
    EXPECT_EQ(gm->UserData.Money, 0);
    EXPECT_EQ(shown, std::vector<int>{0});
    EXPECT_EQ(Saved().Money, 0);

    // The 32-bit balance stops at its ends instead of wrapping to the other sign.
    gm->UserData.Money = INT32_MAX - 5;
    // INT32_MAX - 5 + 10 would pass the top by 5; the balance must stop at INT32_MAX.
    gm->AddMoney(10);
    EXPECT_EQ(gm->UserData.Money, INT32_MAX);
    gm->UserData.Money = INT32_MIN + 5;
    gm->AddMoney(-10);
    EXPECT_EQ(Saved().Money, INT32_MIN);
}

// Each wrapper with its placement, whether it clicks, and what a watched ad changes.
struct Wrapper {
    const char* placement;
    bool clicks;
    std::function<void(GameManager&)> request;
};

// One entry for each ad request of the manager, so both failure modes run the same checks on all
// four. The lambdas copy the item because they outlive this function.
std::vector<Wrapper> Wrappers() {
    ShopItemData item{"4", "skin4", 500, false};
    return {{"SkipLevel", true, [](GameManager& g) { g.SkipLevel(); }},
            {"Get Spin Bonus", true, [](GameManager& g) { g.RewardCoinBonus(); }},
            {"Get Process Skin", false, [item](GameManager& g) { g.OnRewardProcessSkin(item); }},
            {"Get Daily Skin", false, [item](GameManager& g) { g.OnRewardDailySkin(item); }}};
}

TEST_F(GameManagerTest, RewardRequestsWithoutAReadyAdOrClosedEarlyChangeNothing) {
    AdsController* ads = AdsController::Instance();
    ASSERT_NE(ads, nullptr);
    int reloads = 0;
    auto token = AdsController::OnRewardAdReload.Add([&] { ++reloads; });
    enum class Mode { NotReady, ClosedEarly };
    for (auto mode : {Mode::NotReady, Mode::ClosedEarly}) {
        for (const Wrapper& w : Wrappers()) {
            if (mode == Mode::ClosedEarly) ReadyRewarded();
            SCOPED_TRACE(w.placement);
            platform::LogCapture log;
            // Sounds of the previous wrapper would otherwise be counted for this one.
            SFXManager::Instance()->playedLog.clear();
            const UserData before = gm->UserData;
            const int nextChap = LevelController::Instance()->nextChap;
            reloads = 0;
            w.request(*gm);
            // Closes the ad before the reward is earned. In the NotReady mode no ad was shown, so
            // there is nothing to close.
            if (mode == Mode::ClosedEarly) fakes.ads->Watch(false);
            // The placement is recorded even when no ad could be shown.
            EXPECT_EQ(ads->CurrentAdRewardPlacement(), w.placement);
            // A reload is announced once per request, whether the ad was missing or was closed
            // early.
            EXPECT_EQ(reloads, 1);
            EXPECT_EQ(log.Contains("Show Reward Ads Failed : ads no ready"), mode == Mode::NotReady);
            EXPECT_EQ(SFXManager::Instance()->playedLog,
                      w.clicks ? std::vector<std::string>{"UIClick"} : std::vector<std::string>{});
            EXPECT_TRUE(gm->UserData == before);
            EXPECT_EQ(gm->m_CanEquipSkinId, "");
            EXPECT_EQ(LevelController::Instance()->nextChap, nextChap);
        }
    }
    AdsController::OnRewardAdReload.Remove(token);
    EXPECT_EQ(gm->saveCount, 0);
}

TEST_F(GameManagerTest, WatchedSkipLevelAdvancesAndAddsProgressWithoutWrapping) {
    ReadyRewarded();
    gm->UserData.CurrentUnlockProgress = 80;
    const int nextChap = LevelController::Instance()->nextChap;
    gm->SkipLevel();
    fakes.ads->Watch(true);
    EXPECT_EQ(LevelController::Instance()->nextChap, nextChap + 1);
    // The default of -1 shows up if the key was never written, since it cannot equal nextChap + 1
    // for a chapter counted from zero.
    EXPECT_EQ(platform::Prefs::GetInt("Current Level", -1), nextChap + 1);
    // Progress starts at 80 and must end at 100 exactly; a value that wrapped round would come out
    // small.
    EXPECT_FLOAT_EQ(Saved().CurrentUnlockProgress, 100.0f);
}

TEST_F(GameManagerTest, WatchedSkinAdGrantsTheSkinAndSwapsTheButtons) {
    struct Case {
        std::function<void(const ShopItemData&)> request;
        // References to the controller's own fields, so assigning a new object here also swaps the
        // button the controller works on.
        platform::Ref<platform::GameObject>& getBtn;
        platform::Ref<platform::GameObject>& equipBtn;
    };
    UIController* ui = UIController::Instance();
    std::vector<Case> cases{
        {[&](const ShopItemData& i) { gm->OnRewardProcessSkin(i); }, ui->GetProcessSkinBtn, ui->equipSkinBtn},
        {[&](const ShopItemData& i) { gm->OnRewardDailySkin(i); }, ui->GetDailySkinBtn,
         ui->equipDailySkinBtn}};
    std::string id = "10";
    for (Case& c : cases) {
        c.getBtn = scene().CreateObject("get");
        c.equipBtn = scene().CreateObject("equip");
        // The equip button starts hidden, otherwise finding it active later would prove nothing.
        c.equipBtn->SetActive(false);
        ReadyRewarded();
        c.request(ShopItemData{id, "", 0, true});
        fakes.ads->Watch(true);
        EXPECT_TRUE(gm->UserData.HasSkin(id));
        EXPECT_EQ(gm->m_CanEquipSkinId, id);
        EXPECT_FALSE(c.getBtn->ActiveSelf());
        EXPECT_TRUE(c.equipBtn->ActiveSelf());
        EXPECT_TRUE(Saved().HasSkin(id));
        EXPECT_EQ(gm->GetSkinInUse(), "1") << "won skins wait for the equip button";
        // The second case wins a different skin, so it cannot pass on what the first one granted.
        id = "11";
    }
}

}  // namespace
