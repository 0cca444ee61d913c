// The free-spin timer on local calendar fields, the wheel stopping on the
// chosen slot from any start angle, presses during a spin and on OK, exact
// coin prizes in the save file, the skin slot with no skin left, and wheels
// that cannot spin.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "../economy/EconomyTestSupport.h"
#include "platform/Clock.h"
#include "platform/Prefs.h"
#include "platform/templates/Template.h"
#include "rewards/DailySpin.h"
#include "rewards/ShopController.h"
#include "ui/UIController.h"

namespace {

// Runs the daily spin in the real game scene with its popup already open. Time advances only
// through Frames and the helpers built on it, while the calendar is set separately through At, so
// a test can move the date without playing any frames.
class DailySpin : public testing_support::GameSceneTest {
  protected:
    // The base class has to build the scene before the instances can be looked up. A failed ASSERT
    // here makes gtest skip the test body, so the tests use daily and wheel without checking them.
    // The popup is shown last and given 50 frames to open.
    void SetUp() override {
        GameSceneTest::SetUp();
        Frames(2);
        daily = DailySpinReward::Instance();
        ASSERT_NE(daily, nullptr);
        wheel = daily->Wheel.Get();
        ASSERT_NE(wheel, nullptr);
        UIController::Instance()->ShowDailySpinPopup();
        Frames(50);
    }
    // Lets go of the clock that At may have set, so a fixed date does not carry over into the next
    // test. Tests that never set it go through here too.
    void TearDown() override {
        platform::Clock::Release();
        GameSceneTest::TearDown();
    }
    // Frames are counted at 60 a second. Adding 0.5 before the cast rounds to the nearest frame,
    // where plain truncation could lose one to float error; 1.2 seconds gives 72 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    void At(int month, int day, int hour, int minute, int second = 0) {
        platform::Clock::SetLocal({2026, month, day, hour, minute, second});
    }
    // Records a spin at the given time. The clock must be set first, as the saved fields come from
    // it, and CAN_SPIN is cleared so that only the elapsed time can make the spin free again. The
    // clock is left at the time of the spin, so call At afterwards to move on.
    void SpunAt(int month, int day, int hour, int minute) {
        At(month, day, hour, minute);
        daily->SaveLastSpinTime();
        platform::Prefs::SetInt(DailySpinReward::CAN_SPIN, 0);
    }
    // Spins and waits until the prize is presented.
    void SpinToPrize() {
        // Waits at most 12 seconds, 720 frames, so a wheel that never stops fails the check below
        // instead of hanging the run. The further 1.2 seconds let the prize be lifted. A failed
        // ASSERT leaves only this helper, not the test that called it.
        wheel->Spin();
        for (int i = 0; i < 60 * 12 && wheel->isSpinning; ++i) Frames(1);
        ASSERT_FALSE(wheel->isSpinning);
        Seconds(1.2f);
    }
    // Gives the first slot of the type. A function that returns a value cannot use ASSERT, so a
    // missing type is recorded as a failure and null is returned.
    SpinDailyItem* Slot(DailyItemType t) {
        for (auto& p : wheel->prize)
            if (p && p->type == t) return p.Get();
        ADD_FAILURE() << "no slot of type " << static_cast<int>(t);
        return nullptr;
    }

    DailySpinReward* daily = nullptr;
    SpinDaily* wheel = nullptr;
};

// The interval is 8 hours, so a spin at 10:30 is free again at 18:30 and one at 22:00 at 06:00 the
// next day. A change of month frees the spin whatever the hours say: from the 31st at 23:00 to the
// 1st at 00:05 is just 65 minutes, yet it counts. The row a month later on the same day needs the
// month compared as well, since day and hour alone would ask for another 9 hours.
TEST_F(DailySpin, TheFreeSpinComesBackOnTheCalendarFields) {
    struct Case {
        int spunMonth, spunDay, spunHour, spunMinute;
        int month, day, hour, minute, second;
        bool available;
        int secondsLeft;
        const char* what;
    } cases[] = {
        {1, 5, 10, 30, 1, 5, 18, 29, 59, false, 1, "one second before the interval ends"},
        {1, 5, 10, 30, 1, 5, 18, 30, 0, true, 0, "exactly at the end"},
        {1, 5, 22, 0, 1, 6, 5, 59, 0, false, 60, "across midnight"},
        {1, 5, 22, 0, 1, 6, 6, 0, 0, true, 0, "across midnight, at the end"},
        {1, 5, 23, 0, 1, 7, 0, 10, 0, true, 0, "two days later, whatever the hour"},
        {1, 31, 23, 0, 2, 1, 0, 5, 0, true, 0, "the 31st to the 1st"},
        {1, 5, 10, 0, 2, 5, 9, 0, 0, true, 0, "a month later on the same day"},
    };
    for (const auto& c : cases) {
        SpunAt(c.spunMonth, c.spunDay, c.spunHour, c.spunMinute);
        At(c.month, c.day, c.hour, c.minute, c.second);
        // Cleared so that a value left by the previous row cannot pass for this row's answer.
        daily->secondRemain = 0;
        EXPECT_EQ(daily->IsRewardSpinAvailable(), c.available) << c.what;
        if (!c.available) {
            EXPECT_EQ(daily->secondRemain, c.secondsLeft) << c.what;
        }
    }
    // Setting the clock back within the day lengthens the wait.
    SpunAt(1, 5, 10, 0);
    At(1, 5, 9, 0);
    EXPECT_FALSE(daily->IsRewardSpinAvailable());
    // The spin at 10:00 is due again at 18:00, and from 09:00 that is 9 hours, one more than the
    // full interval.
    EXPECT_EQ(daily->secondRemain, 9 * 3600);
    // A first run has no keys: free.
    for (const char* k : {DailySpinReward::LAST_DAY, DailySpinReward::LAST_HOUR, DailySpinReward::LAST_MINUTE,
                          DailySpinReward::LAST_MONTH, DailySpinReward::CAN_SPIN})
        platform::Prefs::DeleteKey(k);
    // The four time fields and the flag are all gone at this point, so a missing key must read as
    // a free spin and not as a spin at hour 0.
    EXPECT_TRUE(daily->IsRewardSpinAvailable());
}

// The text leaves out no zero parts and pads no digits: 3661 is 3600 + 60 + 1 and reads "1h 1m
// 1s". The second half shortens the interval so that a whole countdown can run within the test.
TEST_F(DailySpin, CountdownTextAndItsEnd) {
    EXPECT_EQ(DailySpinReward::SecondToHourMinuteSecond(3661), "1h 1m 1s");
    EXPECT_EQ(DailySpinReward::SecondToHourMinuteSecond(59), "0h 0m 59s");
    EXPECT_EQ(DailySpinReward::SecondToHourMinuteSecond(28800), "8h 0m 0s");
    EXPECT_EQ(daily->textCountdownIcon->text, "DAILY SPIN");
    daily->minHoursRewardInterval = 2.0f / 3600.0f;  // two seconds
    daily->ResetCountDailySpin();
    EXPECT_FALSE(daily->CanSpin);
    // The fallback is 1, the opposite of what is expected, so the check passes only if the key was
    // really written. The read of the same key further down uses 0 for the same reason.
    EXPECT_EQ(platform::Prefs::GetInt(DailySpinReward::CAN_SPIN, 1), 0);
    // The countdown lasts 2 seconds; the extra second and a bit leaves room for its last step and
    // for the labels to change.
    Seconds(3.1f);
    EXPECT_TRUE(daily->CanSpin) << "the countdown's end brings the free spin back without a restart";
    EXPECT_EQ(platform::Prefs::GetInt(DailySpinReward::CAN_SPIN, 0), 1);
    EXPECT_EQ(daily->textCountdownIcon->text, "DAILY SPIN");
    EXPECT_EQ(daily->SpinText->text, "SPIN");
}

TEST_F(DailySpin, TheWheelStopsWithTheChosenSlotUnderThePointerFromAnyStartAngle) {
    ASSERT_EQ(wheel->prize.size(), 8u);
    EXPECT_FLOAT_EQ(wheel->anglePerItem, 45.0f);
    const float starts[] = {0.0f, 37.0f, 190.0f, 359.5f};
    std::set<int> turns;
    for (float start : starts) {
        // Turns the wheel by hand before the spin. The final angle must depend on the chosen slot
        // alone, so a spin that just added a fixed amount to the current angle would miss from 37
        // or 190 degrees.
        wheel->gameObject->transform.SetLocalRotation(
            glm::angleAxis(glm::radians(start), glm::vec3(0, 0, 1)));
        // Granted again in each round, because the spin before has used it up.
        daily->CanSpin = true;
        SpinToPrize();
        turns.insert(wheel->randomTime);
        EXPECT_GE(wheel->randomTime, 1);
        EXPECT_LE(wheel->randomTime, 3);
        // Slot n comes to the top when the wheel stands at n times 45 degrees, so slot 3 needs
        // 135. Full extra turns do not show in the angle.
        const float expected = std::fmod(45.0f * static_cast<float>(wheel->itemNumber), 360.0f);
        EXPECT_NEAR(wheel->Angle(), expected, 0.05f) << "from " << start;
        // The won slot's place on the wheel is now straight above the hub.
        SpinDailyItem* won = wheel->prize[static_cast<size_t>(wheel->itemNumber)].Get();
        glm::vec2 p = won->gameObject->GetComponent<platform::RectTransform>()->WorldPosition();
        glm::vec2 hub = wheel->gameObject->GetComponent<platform::RectTransform>()->WorldPosition();
        EXPECT_NEAR(p.x, hub.x, 0.05f) << "from " << start;
        EXPECT_GT(p.y, hub.y);
        // The prize has to be collected and put back before the next round, since a wheel that
        // still holds one ignores Spin.
        wheel->RewardDailySpin();
        Seconds(5.0f);
    }
}

// The won prize is lifted onto a plate over the hub and reads on its own
// there, and every other slot's coin, icon and amount stays in view beside
// it; collected, the slot is back in place without its plate.
TEST_F(DailySpin, TheLiftedPrizeStandsOnAPlateOverTheHubClearOfTheOtherSlots) {
    auto box = [](platform::GameObject& o) {
        return o.GetComponent<platform::RectTransform>()->CanvasRect();
    };
    // Measured once, before anything is lifted; the wheel is not spun in this test, so the hub
    // stays put.
    const glm::vec2 hub = box(*wheel->gameObject).Center();
    for (auto& slot : wheel->prize) {
        SpinDailyItem* won = slot.Get();
        if (won->type == DailyItemType::SKIN) continue;  // shrinks away into its popup instead
        SCOPED_TRACE(won->gameObject->name);
        // Lifts the slot directly, without a spin, so each slot gets its turn and not just the one
        // chance would pick.
        won->ScaleItem();
        Seconds(1.2f);
        auto* face = won->_child->GetComponent<platform::Image>();
        EXPECT_EQ(face->sprite, won->liftedPlate);
        const platform::UiRect lifted = box(*won->_child);
        EXPECT_LT(glm::length(lifted.Center() - hub), 2.0f) << "lifted onto the hub";
        // The plate's disc and each other slot's round face (its coin or icon
        // above its amount) do not meet.
        const float plate = lifted.Size().x * 0.5f;
        for (auto& other : wheel->prize) {
            if (other.Get() == won) continue;
            const platform::UiRect r = box(*other->_child);
            // Both faces are treated as circles with half their width as radius; they stay apart
            // as long as their centres are further from each other than the two radii together.
            EXPECT_GT(glm::length(r.Center() - lifted.Center()), plate + r.Size().x * 0.5f)
                << other->gameObject->name << " is under the lifted prize";
        }
        // Puts the slot back before the next is lifted, otherwise the earlier plate would still
        // lie over the hub when the next one is measured.
        won->RestorePosAndSave();
        Seconds(1.0f);
        EXPECT_FALSE(won->presenting);
        EXPECT_NE(face->sprite, won->liftedPlate) << "the plate goes with the lift";
    }
}

TEST_F(DailySpin, PressesDuringASpinAndOnOkNeitherLoseNorDoubleThePrize) {
    int newSpins = 0;
    // The event is static and outlives this test, and the handler refers to a local variable. It
    // therefore has to be removed by its token before the function ends, or a later spin would
    // write to a variable that is gone.
    auto token = SpinDaily::OnStartNewSpin.Add([&] { ++newSpins; });
    const int before = gm->UserData.Money;
    wheel->Spin();
    // The slot is drawn as soon as Spin is called, not when the wheel stops, so it can be compared
    // across the later presses.
    const int chosen = wheel->itemNumber;
    Seconds(1.0f);
    wheel->Spin();  // during the spin
    EXPECT_EQ(wheel->itemNumber, chosen);
    for (int i = 0; i < 60 * 12 && wheel->isSpinning; ++i) Frames(1);
    Seconds(1.5f);
    EXPECT_TRUE(wheel->Busy()) << "the prize waits for OK";
    daily->CanSpin = true;  // even a free spin must not replace an uncollected prize
    wheel->Spin();
    EXPECT_EQ(wheel->itemNumber, chosen);
    EXPECT_FALSE(wheel->returnBtn->interactable) << "the wheel cannot be left with its prize";
    // One for each of the three calls to Spin: the event is raised even for a press that starts
    // nothing, so its handlers must not take it as proof that the wheel turns.
    EXPECT_EQ(newSpins, 3);
    // The number of a coin slot's type is the amount it pays, so COIN500 adds 500. Types numbered
    // below 10 pay no coins, and for them the balance must stay as it was.
    const int value = static_cast<int>(wheel->prize[static_cast<size_t>(chosen)]->type);
    EXPECT_EQ(Saved().Money, before + (value >= 10 ? value : 0)) << "the prize is saved when the wheel stops";

    wheel->RewardDailySpin();
    // Tried both in the same frame and 10 frames later, while the prize is still on its way back;
    // neither may pay again, which the balance below shows.
    wheel->RewardDailySpin();  // a second tap on OK
    Frames(10);
    wheel->RewardDailySpin();
    Seconds(4.0f);
    EXPECT_EQ(gm->UserData.Money, before + (value >= 10 ? value : 0));
    EXPECT_FALSE(wheel->Busy());
    EXPECT_TRUE(wheel->returnBtn->interactable);
    SpinDaily::OnStartNewSpin.Remove(token);
}

// Credited and saved as the wheel stops; OK flies the coins in, and the
// counter counts them as they land.
TEST_F(DailySpin, ACoinSlotPaysExactlyItsValueIntoTheSaveFileWhenTheWheelStops) {
    SpinDailyItem* slot = Slot(DailyItemType::COIN500);
    const int before = gm->UserData.Money;
    // CreditPrize is the step that pays and saves; lifting the slot and putting it back only show
    // the result. That is why the save file is checked before either has run, and the balance
    // again after both.
    EXPECT_EQ(slot->CreditPrize(), 500);
    EXPECT_EQ(Saved().Money, before + 500);
    UIController* ui = UIController::Instance();
    EXPECT_EQ(ui->moneyText->text, std::to_string(before)) << "shown when the coins fly in";
    slot->ScaleItem();
    Seconds(1.2f);
    slot->RestorePosAndSave();
    Seconds(4.0f);
    EXPECT_EQ(gm->UserData.Money, before + 500);
    EXPECT_EQ(ui->moneyText->text, std::to_string(before + 500));
    EXPECT_FALSE(slot->presenting) << "the slot is back in place";
}

TEST_F(DailySpin, TheSkinSlotPaysTwoHundredWhenNoLockedSkinIsLeft) {
    // Owning each skin in the shop leaves nothing to offer, which is the state this test needs.
    for (const auto& e : ShopController::Instance()->m_shopData.shopItems) gm->AddSkin(e.SkinID);
    SpinDailyItem* slot = Slot(DailyItemType::SKIN);
    // Raised by hand so the slot chooses its face anew without a spin; the skins were added after
    // the scene had been set up.
    SpinDaily::OnStartNewSpin.Invoke();
    EXPECT_FALSE(slot->gameObject->transform.GetChild(0)->gameObject->ActiveSelf());
    EXPECT_TRUE(slot->gameObject->transform.GetChild(1)->gameObject->ActiveSelf()) << "its out-of-skins face";
    const int before = gm->UserData.Money;
    EXPECT_EQ(slot->CreditPrize(), 200);
    EXPECT_EQ(Saved().Money, before + 200);
    slot->ScaleItem();
    Seconds(2.5f);
    EXPECT_TRUE(daily->outDailySkin->ActiveSelf());
    EXPECT_FALSE(daily->NewSkinDailyPopup->ActiveSelf());
    // The notice closes by itself within these 4 seconds. The balance is compared once more to
    // show that the 200 was paid once, not again with the notice.
    Seconds(4.0f);
    EXPECT_EQ(gm->UserData.Money, before + 200);
    EXPECT_FALSE(daily->outDailySkin->ActiveSelf());
}

TEST_F(DailySpin, DecliningTheDailySkinMakesItBuyableAndWithNoneLeftTheHandlersOnlyClose) {
    // Taken before the popup opens, as the skin it is about to offer: with nothing changed in
    // between, the popup must pick the same one, and declining makes that one buyable.
    auto offered = ShopController::Instance()->GetAvailableUnlockItem();
    ASSERT_TRUE(offered.has_value());
    daily->OpenDailySkinPopup();
    daily->CloseDailySkinPopup();
    EXPECT_TRUE(gm->UserData.CanBuySkin(offered->SkinID));
    EXPECT_FALSE(daily->NewSkinDailyPopup->ActiveSelf());
    for (const auto& e : ShopController::Instance()->m_shopData.shopItems) gm->AddSkin(e.SkinID);
    // Both ways out of the popup are tried with no skin left to offer, so each handler must cope
    // with an empty answer from GetAvailableUnlockItem and still close the popup.
    for (auto handler : {&DailySpinReward::CloseDailySkinPopup, &DailySpinReward::OnRewardNewDailysAds}) {
        daily->OpenDailySkinPopup();
        (daily->*handler)();
        EXPECT_FALSE(daily->NewSkinDailyPopup->ActiveSelf());
    }
}

// Needs only the engine and not the game scene, because the wheel under test is built from a
// template in memory.
class DailySpinData : public testing_support::EngineTest {};

TEST_F(DailySpinData, AWheelWithoutSlotsOrCurvesFailsItsLoad) {
    // Each round leaves exactly one list empty. The wheel starts with a curve and no slots; the
    // second round gives it a slot and takes the curve away, so the error can only be about the
    // list named in missing.
    for (const char* missing : {"prize", "animationCurves"}) {
        nlohmann::json wheel = {
            {"type", "SpinDaily"},
            {"prize", nlohmann::json::array()},
            {"animationCurves", nlohmann::json::array({nlohmann::json::array({{0, 0}, {1, 1}})})}};
        if (std::string(missing) == "animationCurves") {
            wheel["prize"] = nlohmann::json::array({"@slot:SpinDailyItem"});
            wheel["animationCurves"] = nlohmann::json::array();
        }
        nlohmann::json root = {
            {"id", "wheel"},
            {"components", nlohmann::json::array({wheel})},
            {"children",
             nlohmann::json::array(
                 {{{"id", "slot"}, {"components", nlohmann::json::array({{{"type", "SpinDailyItem"}}})}}})}};
        // The load must throw a TemplateError whose text names the empty field. Getting past
        // Instantiate is itself the failure, and an exception of another type is not caught here
        // and fails the test through gtest.
        try {
            platform::Instantiate(platform::Template::FromJson("bad_wheel", root));
            ADD_FAILURE() << "a wheel without " << missing << " loaded";
        } catch (const platform::TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
        }
    }
}

}  // namespace
