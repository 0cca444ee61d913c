// The level-complete panel: bonus zones, the pointer, the count-up, one payout
// per won level with the coins flying to the counter, and the progress-skin
// meter with its popup.
#include <gtest/gtest.h>

#include <functional>

#include "../economy/EconomyTestSupport.h"
#include "core/GameController.h"
#include "core/LevelController.h"
#include "economy/CoinManager.h"
#include "rewards/DailySpin.h"
#include "rewards/ShopController.h"
#include "rewards/SpinBonusController.h"
#include "services/AdsManager.h"
#include "ui/UIController.h"

namespace {

// Wins levels in a live game scene and checks what the complete panel shows, what reaches the
// player record and its saved copy, and which buttons can be pressed. The fixture starts a level,
// Win marks it won and opens the panel, and Seconds steps the game to chosen moments of its
// animations, so the tests depend on those timings. Ads are played by a fake that a test loads and
// finishes by hand. The level, the panel and the game manager share one record, so amounts are
// read before Win whenever a test needs the starting value.
class RewardScreens : public testing_support::GameSceneTest {
  protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        level = LevelController::Instance();
        ui = UIController::Instance();
        bonus = scene().FindFirst<SpinBonusController>(true);
        ASSERT_NE(bonus, nullptr);
        level->StartPlay();
        Frames(2);
    }
    // The level is won: the story's end opens the complete screen.
    void Win(int coinsPicked = 0) {
        // The coins go in before the panel opens, because the panel's amounts and the payout are
        // worked out from them at once. The plain payout is the coins picked plus 100, so the
        // default of 0 pays 100.
        level->CoinInLevel = coinsPicked;
        GameController::Instance()->isLevelComplete = true;
        ui->ShowNextLevelButton();
        Frames(1);
    }
    // Converts to whole frames at 60 a second. Adding 0.5 rounds to the nearest frame, where plain
    // truncation could lose one when the float product falls just under a whole number; 0.5 s
    // gives 30 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // World space, so that the value can be compared with the x of m_left and m_right.
    float PointerX() { return bonus->point->WorldPosition().x; }

    LevelController* level = nullptr;
    UIController* ui = nullptr;
    SpinBonusController* bonus = nullptr;
};

TEST_F(RewardScreens, BonusZonesAndTheirBoundaries) {
    // A span of 10 puts the zone edges at 2, 4, 6 and 8, with the multipliers x2, x3, x5, x3 and
    // x2 from one end to the other.
    bonus->m_Distance = 10.0f;
    // The expected amount is (coins + 100) times the zone's multiplier: d = 2 with 150 coins gives
    // 250 x 3 = 750, and d = 5 gives 250 x 5 = 1250. An edge belongs to the zone that begins
    // there, so 1.999 is still x2 while 2.0 is x3, and 6.0 has already dropped back to x3.
    struct Case {
        float d;
        int coins;
        int bonusCoins;
    } cases[] = {{0.0f, 0, 200},  {1.999f, 0, 200}, {2.0f, 0, 300},    {3.999f, 0, 300}, {4.0f, 0, 500},
                 {5.0f, 0, 500},  {5.999f, 0, 500}, {6.0f, 0, 300},    {7.999f, 0, 300}, {8.0f, 0, 200},
                 {10.0f, 0, 200}, {2.0f, 150, 750}, {5.0f, 150, 1250}, {9.0f, 150, 500}};
    for (const auto& c : cases) {
        level->CoinInLevel = c.coins;
        EXPECT_EQ(bonus->GetTheBonusMoney(c.d), c.bonusCoins) << "d = " << c.d << ", coins " << c.coins;
    }
    // With no span there is no fraction of the way to work out, so the result must not rest on
    // dividing by it. The lowest multiplier applies: (0 + 100) x 2 = 200.
    bonus->m_Distance = 0.0f;
    level->CoinInLevel = 0;
    EXPECT_EQ(bonus->GetTheBonusMoney(0.0f), 200) << "bounds at the same place: every position is x2";
}

TEST_F(RewardScreens, PanelShowCountsUpSlidesFromTheMiddleAndTheBonusButtonFreezesThePointer) {
    // The ad has to be ready before the panel opens, or the bonus button would not become usable
    // when the bar arrives.
    ReadyRewarded();
    const int start = gm->UserData.Money;
    Win(50);
    // 50 coins picked plus 100 make 150, and the x5 bonus shown two lines below is 150 x 5 = 750.
    // The save already holds the payout while the label still reads +50, since the count-up is
    // display only.
    EXPECT_EQ(Saved().Money, start + 150) << "the plain payout is saved as the level counts as won";
    EXPECT_EQ(bonus->numCurrentCoinText->text, "+50") << "this level's amounts from the first frame";
    EXPECT_EQ(bonus->numCoinBonusText->text, "+750");
    EXPECT_FALSE(ui->rewardBonusButton->interactable) << "no bonus before the pointer runs";
    EXPECT_EQ(level->nextChap, 1) << "the panel counts the level completed as it opens";
    EXPECT_FALSE(bonus->SpinBonusCoin->gameObject->ActiveSelf());
    Seconds(1.8f);  // banner, meter, then the bar
    ASSERT_TRUE(bonus->SpinBonusCoin->gameObject->ActiveInHierarchy());
    const float middle = (bonus->m_left.x + bonus->m_right.x) * 0.5f;
    // The tolerance allows for the short way the pointer has travelled since the bar appeared; the
    // next check uses that same movement to find its direction.
    EXPECT_NEAR(PointerX(), middle, 0.3f);
    EXPECT_GT(PointerX(), middle) << "it starts towards the right bound";
    EXPECT_EQ(level->BonusCoin, 750) << "the first bonus is the x5 one";
    EXPECT_EQ(bonus->numCoinBonusText->text, "+750");
    EXPECT_TRUE(ui->rewardBonusButton->interactable);
    Seconds(2.5f);
    EXPECT_EQ(bonus->numCurrentCoinText->text, "+150") << "the count-up ends on the plain payout";

    // Read just before the press, since the pointer has been moving for 2.5 s and may stand in any
    // zone. Both values must survive the ad unchanged.
    const int shown = level->BonusCoin;
    const float at = PointerX();
    level->GetSpinReward();
    fakes.ads->Watch(true);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(PointerX(), at) << "the pointer stops at once";
    EXPECT_EQ(level->BonusCoin, shown);
    Seconds(1.5f);
    // The bonus replaces the plain payout and is not added on top of it. Win has already credited
    // 150, so a shown bonus of 750 raises the money by a further 600.
    EXPECT_EQ(gm->UserData.Money, start + shown) << "the credited bonus is the one shown";
    EXPECT_EQ(ui->moneyText->text, std::to_string(start + shown));
}

TEST_F(RewardScreens, TheCoinsFlyToTheCounterWhichTicksUpToExactlyThePayout) {
    const int before = gm->UserData.Money;
    Win(50);
    Seconds(6.0f);  // the continue button shows
    ASSERT_TRUE(ui->nextLevelBtn->gameObject->ActiveInHierarchy());
    EXPECT_EQ(gm->UserData.Money, before + 150) << "credited when the level counted as won";
    // From the win until the coins land, the record and the counter differ on purpose: the money
    // is already credited, and the label keeps the old total for the flight to count up from.
    EXPECT_EQ(ui->moneyText->text, std::to_string(before)) << "shown as the coins land";
    auto* coins = scene().FindFirst<CoinManager>();
    // Sampled after the win has been saved and before the flight starts, so that any write made by
    // the flight itself would show up as a difference.
    const int saves = gm->saveCount;
    level->CompleteLevel();
    Frames(1);
    EXPECT_EQ(coins->CoinsInFlight(), 10);
    EXPECT_TRUE(ui->coinHolder->ActiveInHierarchy()) << "the counter shows while its coins fly";
    std::vector<std::string> shown;
    // Follows the label for 1.5 s and stores a text only when it differs from the previous one.
    // The size of the list is then the number of steps seen, and its last entry is the value the
    // counter settled on.
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        if (shown.empty() || shown.back() != ui->moneyText->text) shown.push_back(ui->moneyText->text);
    }
    EXPECT_EQ(gm->UserData.Money, before + 150);
    EXPECT_EQ(shown.back(), std::to_string(before + 150));
    EXPECT_GE(shown.size(), 5u) << "the counter ticks up as the coins land";
    EXPECT_EQ(gm->saveCount, saves) << "the flight writes nothing";
}

// Sends every way of claiming the reward at one won level, in quick succession. The first claim
// settles it; the later ones must neither add money, show an ad, nor start a second move to the
// next chapter.
TEST_F(RewardScreens, AWonLevelPaysOnceAndMovesOnOnce) {
    ReadyRewarded();
    const int before = gm->UserData.Money;
    Win();
    Seconds(6.0f);
    level->CompleteLevel();  // plain payout
    Seconds(0.2f);
    level->GetSpinReward();  // the bonus button right after: refused
    fakes.ads->Watch(true);
    level->CompleteLevel();  // the continue button again
    // Calls the ad's reward handler directly, as if a reward arrived after the level had been
    // paid, so the handler itself has to refuse and not just the button.
    level->OnSuccessRewardBonusCoin();
    Seconds(0.2f);
    EXPECT_TRUE(fakes.ads->shows.empty()) << "no reward ad once the level is paid";
    EXPECT_FALSE(ui->rewardBonusButton->interactable) << "the slider does not make the bonus usable again";
    Seconds(2.6f);
    ASSERT_TRUE(level->pre_chap);
    EXPECT_EQ(level->realChap, 1) << "the second chapter of the list";
    // Keeps hold of the chapter that was spawned. A reference turns false once its object is
    // destroyed, so the later check fails both when the chapter was replaced and when it was
    // destroyed.
    platform::Ref<platform::GameObject> next = level->pre_chap;
    Seconds(3.0f);
    EXPECT_EQ(gm->UserData.Money, before + 100);
    EXPECT_TRUE(next && level->pre_chap.Get() == next.Get())
        << "one next level: the chapter is not spawned again";
}

TEST_F(RewardScreens, HomeFromTheCompleteScreenAfterPayingNeitherPaysAgainNorStartsTheNextLevel) {
    const int before = gm->UserData.Money;
    Win();
    Seconds(6.0f);
    GameController::Instance()->storyDone = true;
    level->CompleteLevel();
    // Half a second is enough for the payout to be under way but too short for the next level to
    // have come, so the trip home has to cancel a move that is still pending.
    Seconds(0.5f);
    level->OpenHomeScreen();
    // Waits past the moment at which the next chapter would have been spawned, so that a leftover
    // delayed step would be caught.
    Seconds(3.0f);
    EXPECT_EQ(gm->UserData.Money, before + 100);
    EXPECT_FALSE(level->pre_chap) << "the pending next level ended with the trip home";
    EXPECT_TRUE(ui->homeScreen->ActiveInHierarchy());
}

TEST_F(RewardScreens, MeterFrom80ReachesTheSkinAndTheDeclinedSkinBecomesBuyable) {
    // A won level adds 20 to the meter, so 80 is the value from which a single win reaches exactly
    // 100.
    gm->UserData.CurrentUnlockProgress = 80;
    Win();
    Seconds(0.8f);
    ASSERT_TRUE(bonus->progressGroup->ActiveInHierarchy());
    EXPECT_NEAR(bonus->imgProgressFill->fillAmount, 0.8f, 0.02f) << "the fill starts from the old value";
    // The record runs ahead of the picture: 100 is saved while the bar still stands near 0.8.
    // Quitting during the animation therefore does not lose the progress.
    EXPECT_FLOAT_EQ(Saved().CurrentUnlockProgress, 100.0f) << "kept at 100 % until the skin is answered";
    EXPECT_FALSE(bonus->NewSkinPopup->ActiveSelf());
    // About 2.9 s after the win the fill has arrived and the popup is open. The following waits
    // are counted from here, not from the exact frame on which it opened.
    Seconds(2.1f);
    EXPECT_FLOAT_EQ(bonus->imgProgressFill->fillAmount, 1.0f);
    EXPECT_EQ(bonus->currentProcessText->text, "100%");
    ASSERT_TRUE(bonus->NewSkinPopup->ActiveInHierarchy()) << "the popup opens when the fill arrives";
    EXPECT_EQ(bonus->newSkinAvatar->SkinName(), "2") << "the first locked coin skin";

    auto* popup = bonus->NewSkinPopup->GetComponent<NewSkinPopup>();
    Seconds(5.0f);
    EXPECT_FALSE(popup->skipBtn->gameObject->ActiveSelf()) << "the decline choice comes late";
    Seconds(1.0f);
    ASSERT_TRUE(popup->skipBtn->gameObject->ActiveSelf());
    // Closing the popup counts as declining. The skin becomes buyable in the shop, the meter goes
    // back to 0, and the next offer moves on to skin 3 because a buyable skin is not offered
    // again.
    bonus->CloseRewardNewSkinPopup();
    EXPECT_FALSE(bonus->NewSkinPopup->ActiveSelf());
    EXPECT_TRUE(Saved().CanBuySkin("2"));
    EXPECT_FLOAT_EQ(Saved().CurrentUnlockProgress, 0.0f) << "answered, the meter starts again";
    EXPECT_EQ(scene().FindFirst<ShopController>()->GetAvailableUnlockItem()->SkinID, "3");
    EXPECT_FALSE(popup->skipBtn->gameObject->ActiveSelf()) << "closed, the popup is back at its start";
}

// Home (or the next level, or a quit) before the meter arrives: the meter
// keeps its 100 % and the skin is offered when home shows, or on the next
// panel, once it is answered it is not offered again.
TEST_F(RewardScreens, LeavingThePanelBeforeTheMeterArrivesKeepsTheSkinOnOffer) {
    // Both ways out run in the same scene, one after the other, so the second pass starts from the
    // record the first one left. That is why the offered skin is read anew: 2 on the home pass,
    // then 3 after 2 has been declined.
    for (bool home : {true, false}) {
        SCOPED_TRACE(home ? "home" : "next level");
        const std::string offered = scene().FindFirst<ShopController>()->GetAvailableUnlockItem()->SkinID;
        // Set again on each pass, because answering the previous offer put the meter back to 0.
        gm->UserData.CurrentUnlockProgress = 80;
        Win();
        // Only two frames have passed since the win, long before the fill arrives and could open
        // the popup.
        Frames(1);
        EXPECT_FLOAT_EQ(Saved().CurrentUnlockProgress, 100.0f) << "saved as the level counts as won";
        if (home) {
            level->OpenHomeScreen();
        } else {
            level->SetCompleteLevel();
            level->NextLevel();
        }
        Seconds(1.0f);
        EXPECT_FALSE(bonus->NewSkinPopup->ActiveSelf()) << "not over the home screen's entrance";
        if (!home) {
            Seconds(2.0f);
            EXPECT_FALSE(bonus->NewSkinPopup->ActiveSelf()) << "not over the next level";
            Win();
            // The meter is not capped at 100 while an offer is pending: 100 + 20 = 120. Answering
            // the offer sets it to 0, so the extra 20 is not carried over.
            EXPECT_FLOAT_EQ(Saved().CurrentUnlockProgress, 120.0f) << "the next won level adds its step";
            Seconds(3.0f);
        } else {
            Seconds(1.0f);
        }
        ASSERT_TRUE(bonus->NewSkinPopup->ActiveInHierarchy());
        EXPECT_EQ(bonus->newSkinAvatar->SkinName(), offered);
        bonus->CloseRewardNewSkinPopup();
        EXPECT_FLOAT_EQ(Saved().CurrentUnlockProgress, 0.0f);
        EXPECT_TRUE(Saved().CanBuySkin(offered));
        if (home) {
            level->StartPlay();
        } else {
            level->OpenHomeScreen();
            Seconds(3.0f);
            EXPECT_FALSE(bonus->NewSkinPopup->ActiveSelf()) << "answered: not offered again";
            // Starts a level again, as the fixture does, so that the next Win has one to complete.
            level->StartPlay();
        }
        Frames(2);
    }
}

// The skin offer came up while the bonus ad played: the next level waits
// until the offer is answered; home closes it with the screen.
TEST_F(RewardScreens, TheSkinOfferIsAnsweredBeforeTheNextLevelAndClosesWithHome) {
    gm->UserData.CurrentUnlockProgress = 80;
    Win();
    Seconds(3.0f);
    ASSERT_TRUE(bonus->NewSkinPopup->ActiveInHierarchy());
    // Refers to the chapter in play, so its destruction can be used as the sign that the game has
    // moved on.
    platform::Ref<platform::GameObject> chapter = level->pre_chap;
    level->OnSuccessRewardBonusCoin();  // the bonus ad's reward
    Seconds(3.0f);
    EXPECT_TRUE(bonus->NewSkinPopup->ActiveInHierarchy());
    EXPECT_TRUE(chapter) << "the next level came with the offer still open";
    bonus->CloseRewardNewSkinPopup();
    Frames(2);
    EXPECT_FALSE(chapter) << "the next level follows the answer";
    EXPECT_TRUE(gm->UserData.CanBuySkin("2"));
    Seconds(1.0f);

    // Skin 2 was declined above and the meter is at 0, so it is filled again to bring up an offer
    // for the next skin.
    gm->UserData.CurrentUnlockProgress = 80;
    Win();
    Seconds(3.0f);
    ASSERT_TRUE(bonus->NewSkinPopup->ActiveInHierarchy());
    level->OpenHomeScreen();
    Frames(1);
    EXPECT_FALSE(bonus->NewSkinPopup->ActiveSelf()) << "left open over the home screen";
}

TEST_F(RewardScreens, WatchingTheAdOwnsTheSkinAndEquipSwapsIt) {
    ReadyRewarded();
    gm->UserData.CurrentUnlockProgress = 80;
    Win();
    Seconds(3.0f);
    ASSERT_TRUE(bonus->NewSkinPopup->ActiveInHierarchy());
    // Asks for the ad; the skin is granted only when the fake reports it as watched to the end.
    bonus->OnRewardNewSkinProcessAds();
    fakes.ads->Watch(true);
    EXPECT_TRUE(gm->UserData.HasSkin("2"));
    EXPECT_TRUE(ui->equipSkinBtn->ActiveSelf());
    EXPECT_FALSE(ui->GetProcessSkinBtn->ActiveSelf());
    EXPECT_EQ(scene().FindFirst<ShopController>()->GetAvailableUnlockItem()->SkinID, "3");
    // Owning and equipping are separate steps: the ad adds the skin and swaps the get button for
    // the equip button, and this call then puts the skin in use.
    bonus->OnEquipNewProcessSkin();
    EXPECT_EQ(gm->UserData.SkinInUse, "2");
}

TEST_F(RewardScreens, NothingLeftToOfferHidesTheMeterAndThePopupHandlersAddNothing) {
    // Owning these leaves the offer with no candidate. The win must then leave the meter at 40
    // instead of raising it to 60.
    for (const char* id : {"2", "3", "5", "6", "8"}) gm->AddSkin(id);
    gm->UserData.CurrentUnlockProgress = 40;
    Win();
    Seconds(1.0f);
    EXPECT_FALSE(bonus->progressGroup->ActiveSelf());
    EXPECT_FLOAT_EQ(gm->UserData.CurrentUnlockProgress, 40.0f);
    // A copy by value, so later changes to the live record cannot reach it.
    const UserData before = gm->UserData;
    // Opened by hand, since nothing offers a skin in this state. Both handlers must cope with
    // having no skin: they close the popup and leave both the buyable and the unlocked list as
    // they were.
    bonus->NewSkinPopup->SetActive(true);
    bonus->CloseRewardNewSkinPopup();
    EXPECT_FALSE(bonus->NewSkinPopup->ActiveSelf());
    bonus->NewSkinPopup->SetActive(true);
    bonus->OnRewardNewSkinProcessAds();
    EXPECT_FALSE(bonus->NewSkinPopup->ActiveSelf());
    EXPECT_EQ(gm->UserData.BuyableSkins, before.BuyableSkins);
    EXPECT_EQ(gm->UserData.UnlockSkins, before.UnlockSkins);
}

TEST_F(RewardScreens, ThePopupsDelayedChainEndsWhenItCloses) {
    auto* popup = bonus->NewSkinPopup->GetComponent<NewSkinPopup>();
    bonus->NewSkinPopup->SetActive(true);
    Seconds(4.9f);  // the chain is waiting to fade the caption in
    // Closed and reopened with no frame in between, so the first chain has to end on the closing
    // itself and cannot rely on noticing a hidden popup during a later frame.
    bonus->NewSkinPopup->SetActive(false);
    bonus->NewSkinPopup->SetActive(true);
    // The first chain would be 6.9 s old by now and the new one is 2 s old, so a visible skip
    // button could only come from the first. A further 3.8 s brings the new chain to 5.8 s, when
    // the button is due.
    Seconds(2.0f);
    EXPECT_FALSE(popup->skipBtn->gameObject->ActiveSelf()) << "the old chain would have shown it by now";
    Seconds(3.8f);
    EXPECT_TRUE(popup->skipBtn->gameObject->ActiveSelf());
}

TEST(ShopCatalogue, ShippedCatalogueAndBadEntries) {
    ShopData shipped = ShopData::Load("shop");
    // Asserted, not just expected, because the next line reads the first entry.
    ASSERT_GE(shipped.shopItems.size(), 8u);
    EXPECT_EQ(shipped.shopItems[0].SkinID, "1");
    for (const auto& item : shipped.shopItems) EXPECT_FALSE(item.IconSprite.empty()) << item.SkinID;
}

// The bonus button and the wheel's spin button follow reward-ad readiness
// while they show, through the game manager's flag and the wheel's own
// subscription; after the panel closed readiness changes leave its button
// alone, and the wheel's handlers go with the wheel.
TEST_F(RewardScreens, RewardButtonsFollowAdReadinessWhileShownAndNotAfter) {
    fakes.ads->FinishInit();  // nothing loaded yet
    Frames(2);
    ASSERT_FALSE(gm->isRewardAdsReady);
    Win();
    Seconds(0.1f);
    EXPECT_FALSE(ui->rewardBonusButton->interactable) << "no ad: the bonus starts disabled";
    EXPECT_TRUE(ui->notReadyText->gameObject->ActiveSelf());
    Seconds(1.8f);  // the bar slides
    fakes.ads->LoadSucceeds(platform::AdFormat::Rewarded);
    Seconds(0.5f);
    EXPECT_TRUE(gm->isRewardAdsReady);
    EXPECT_TRUE(ui->rewardBonusButton->interactable) << "enabled by the slider once an ad is ready";
    EXPECT_FALSE(ui->notReadyText->gameObject->ActiveSelf());
    // Raises the event directly to withdraw readiness while the bar is already shown. The
    // manager's flag follows it, but the button stays enabled.
    AdsManager::OnRewardAdsNotLoaded.Invoke();
    Frames(2);
    EXPECT_FALSE(gm->isRewardAdsReady);
    EXPECT_TRUE(ui->rewardBonusButton->interactable) << "the slider never disables it";

    level->OpenHomeScreen();
    Seconds(1.0f);
    ASSERT_FALSE(ui->completeLevelUI->ActiveInHierarchy());
    EXPECT_TRUE(ui->rewardBonusButton->interactable) << "the closed panel leaves it enabled";
    AdsManager::OnRewardAdsNotLoaded.Invoke();
    AdsManager::OnRewardAdsLoaded.Invoke();
    Frames(2);
    EXPECT_TRUE(ui->rewardBonusButton->interactable);

    // The wheel while no free spin waits: its button follows readiness both ways.
    auto* wheel = scene().FindFirst<DailySpinReward>(true);
    ASSERT_NE(wheel, nullptr);
    wheel->ResetCountDailySpin();
    ui->ShowDailySpinPopup();
    Seconds(1.0f);
    // The order covers both directions, off to on and on to off. The checks run without stepping a
    // frame, so the wheel has to react inside the event call.
    for (const bool ready : {false, true, false, true}) {
        if (ready)
            AdsManager::OnRewardAdsLoaded.Invoke();
        else
            AdsManager::OnRewardAdsNotLoaded.Invoke();
        EXPECT_EQ(wheel->SpinBtn->interactable, ready);
        EXPECT_EQ(wheel->notReadyText->ActiveSelf(), !ready);
    }
    ui->CloseDailySpinPopup();
    Seconds(1.0f);
    AdsManager::OnRewardAdsNotLoaded.Invoke();
    EXPECT_FALSE(wheel->SpinBtn->interactable)
        << "the closed wheel still tracks readiness for its next opening";
    AdsManager::OnRewardAdsLoaded.Invoke();

    // Counted just before the wheel is destroyed, since other objects listen to these events too.
    // Exactly one handler must leave each event.
    const size_t loaded = AdsManager::OnRewardAdsLoaded.Count();
    const size_t notLoaded = AdsManager::OnRewardAdsNotLoaded.Count();
    scene().Destroy(wheel->gameObject);
    Frames(1);
    EXPECT_EQ(AdsManager::OnRewardAdsLoaded.Count(), loaded - 1);
    EXPECT_EQ(AdsManager::OnRewardAdsNotLoaded.Count(), notLoaded - 1);
    AdsManager::OnRewardAdsNotLoaded.Invoke();  // nothing left of the wheel to reach
    AdsManager::OnRewardAdsLoaded.Invoke();
    Frames(1);
}

// The skip button of the fail screen and the two get-the-skin-by-ad buttons
// take presses only while a rewarded ad is ready: they follow readiness while
// they show, stop listening once their panel closed, and start from the game
// manager's flag when they show again.
TEST_F(RewardScreens, SkipAndSkinAdButtonsFollowReadinessOnlyWhileTheyShow) {
    fakes.ads->FinishInit();
    Frames(2);
    auto* wheel = scene().FindFirst<DailySpinReward>(true);
    auto* fail = ui->failLevelUI->GetComponent<LevelFailPopup>();
    ASSERT_NE(wheel, nullptr);
    ASSERT_NE(fail, nullptr);
    struct Case {
        const char* what;
        // A function instead of a pointer, so the button is looked up after show has run. Show
        // must leave it visible and close must hide it, as each pair is run twice.
        std::function<platform::GameObject*()> button;
        std::function<void()> show, close;
    } cases[] = {
        {"skip", [&] { return fail->SkipBtn->gameObject; },
         [&] {
             // The previous close ended on the home screen, so a level has to be running again
             // before it can be failed.
             level->StartPlay();
             Frames(2);
             GameController::Instance()->isLevelFalse = true;
             Seconds(3.0f);
         },
         [&] {
             level->OpenHomeScreen();
             Seconds(1.0f);
         }},
        {"progress skin", [&] { return ui->GetProcessSkinBtn.Get(); },
         [&] {
             bonus->NewSkinPopup->SetActive(true);
             Seconds(2.0f);
         },
         [&] {
             bonus->NewSkinPopup->SetActive(false);
             Frames(1);
         }},
        {"daily skin", [&] { return ui->GetDailySkinBtn.Get(); },
         [&] {
             ui->ShowDailySpinPopup();  // the skin popup sits on the wheel's
             wheel->OpenDailySkinPopup();
             Seconds(0.5f);
         },
         [&] {
             wheel->CloseEquipDailySkinPopup();
             ui->CloseDailySpinPopup();
             Seconds(1.0f);
         }},
    };
    // The baseline is taken while the three buttons are hidden. Showing one must add a single
    // listener, and closing it must return the count to this number before the next case begins.
    const size_t listeners = AdsManager::OnRewardAdsLoaded.Count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sent before the button shows, so it has to take its first state from the manager's flag,
        // having not been there to hear the event.
        AdsManager::OnRewardAdsNotLoaded.Invoke();
        c.show();
        platform::GameObject* o = c.button();
        ASSERT_TRUE(o && o->ActiveInHierarchy());
        auto* button = o->GetComponent<platform::Button>();
        EXPECT_FALSE(button->interactable) << "no ad ready as it shows";
        // Starts with true because the button has just been seen disabled, which makes each step a
        // real change. It ends with true, the state the hidden button must keep when readiness is
        // withdrawn below.
        for (const bool ready : {true, false, true}) {
            if (ready)
                AdsManager::OnRewardAdsLoaded.Invoke();
            else
                AdsManager::OnRewardAdsNotLoaded.Invoke();
            EXPECT_EQ(button->interactable, ready);
        }
        EXPECT_EQ(AdsManager::OnRewardAdsLoaded.Count(), listeners + 1);
        c.close();
        ASSERT_FALSE(o->ActiveInHierarchy());
        EXPECT_EQ(AdsManager::OnRewardAdsLoaded.Count(), listeners) << "a hidden button still listens";
        EXPECT_EQ(AdsManager::OnRewardAdsNotLoaded.Count(), AdsManager::OnRewardAdsLoaded.Count());
        AdsManager::OnRewardAdsNotLoaded.Invoke();
        EXPECT_TRUE(button->interactable) << "changed while hidden";
        AdsManager::OnRewardAdsLoaded.Invoke();  // ready by the time it shows again
        c.show();
        EXPECT_TRUE(button->interactable) << "shown again without the manager's flag";
        c.close();
    }
}

}  // namespace
