/*
 * Runs a prize wheel with a timed free spin and ad-paid spins in between. Spin either stamps the
 * free spin's time and restarts the countdown, or asks for a rewarded ad; both routes lead to
 * DoDailySpin, which draws the slot before the wheel moves. SpinTheWheel then animates to that
 * slot, credits coins at the stop and starts the slot's lift, and RewardDailySpin puts everything
 * back. prizePending_ spans the whole path, so a new spin cannot start before the last prize is
 * collected. Static events tell the skin slots when a spin is requested or the skin popup closes.
 */
#include "rewards/DailySpin.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "core/LevelController.h"
#include "economy/GameManager.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/scene/Engine.h"
#include "platform/templates/Template.h"
#include "platform/tween/Tweens.h"
#include "rewards/ShopController.h"
#include "services/AdsController.h"
#include "services/AdsManager.h"
#include "ui/HomeController.h"
#include "ui/SFXManager.h"
#include "ui/UIController.h"

using platform::Ref;

namespace {

void PlayClick() {
    if (SFXManager* sfx = SFXManager::Instance()) sfx->PlayUIClick();
}
// Accepts an empty reference, so scene objects that were left unassigned are simply skipped by the
// callers.
void Show(const Ref<platform::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}
// Asks the shop afresh on each call, so the answer can change between two steps of one spin.
// Without a ShopController it reads as "no locked skin", which makes the skin slot pay coins
// instead.
std::optional<ShopItemData> NextLockedSkin() {
    ShopController* shop = ShopController::Instance();
    return shop ? shop->GetAvailableUnlockItem() : std::nullopt;
}

}  // namespace

// ---- DailySpinReward ----

void DailySpinReward::OnCreate() {
    StoreAsInstance();
}

// Settles the free or ad look first, then listens to the ad layer. The events are static and
// outlive this component, so the tokens are kept for OnDestroy, and the callbacks check their
// reference before using it.
void DailySpinReward::OnStart() {
    CheckSpinDaily();
    platform::Log::Message(std::string("Spin ") + (CanSpin ? "True" : "False"));
    Ref<DailySpinReward> self(this);
    notReadyToken_ = AdsManager::OnRewardAdsNotLoaded.Add([self] {
        if (self) self->OnAdsRewardNotReady();
    });
    readyToken_ = AdsManager::OnRewardAdsLoaded.Add([self] {
        if (self) self->OnAdsRewardReady();
    });
}

void DailySpinReward::OnDestroy() {
    AdsManager::OnRewardAdsNotLoaded.Remove(notReadyToken_);
    AdsManager::OnRewardAdsLoaded.Remove(readyToken_);
}

// Chooses between the free look and the countdown look. IsRewardSpinAvailable sets secondRemain
// only when it returns false, so the countdown below may rely on it there and nowhere else.
void DailySpinReward::CheckSpinDaily() {
    if (IsRewardSpinAvailable()) {
        CanSpin = true;
        Show(lightSpinBtnAnim, true);
        Show(adsImage, false);
        if (textCountdownIcon) textCountdownIcon->text = "DAILY SPIN";
        return;
    }
    CanSpin = false;
    Show(lightSpinBtnAnim, false);
    if (SpinText) SpinText->text = "    SPIN";
    Show(adsImage, true);
    // A countdown already running is stopped first; otherwise two sequences would write the same
    // text and countdownLeft.
    if (currentCount) StopSequence(currentCount);
    currentCount = StartSequence(CountTimeToNextDaily(secondRemain));
    // For its first second the icon shows the plain number of seconds.
    if (textCountdownIcon) textCountdownIcon->text = std::to_string(secondRemain);
}

// Answers from the stored flag first and from the stored time of the last free spin second. It has
// side effects: CanSpin is reloaded from the preferences, and a false result leaves the wait in
// secondRemain.
bool DailySpinReward::IsRewardSpinAvailable() {
    const platform::LocalDateTime now = platform::Clock::LocalNow();
    const int day = platform::Prefs::GetInt(LAST_DAY, 1);
    const int month = platform::Prefs::GetInt(LAST_MONTH, 1);
    const int hour = platform::Prefs::GetInt(LAST_HOUR, 0);
    const int minute = platform::Prefs::GetInt(LAST_MINUTE, 1);
    CanSpin = platform::Prefs::GetInt(CAN_SPIN, 1) == 1;
    platform::Log::Message("Current of day: " + std::to_string(now.hour));
    platform::Log::Message("Last hour spin: " + std::to_string(hour));
    // A stored 1 wins over the times: a free spin that was earned but not used stays available.
    // The key defaults to 1, so a first run without any keys also starts with a free spin.
    if (CanSpin) return true;
    // The keys hold no year, but a changed month means at least a day has passed.
    if (now.month != month) return true;
    const int d = now.day - day;
    // Difference between the two times of day only, so it is negative when the clock reads earlier
    // than at the last spin; the branches below account for the day. No second is stored, so the
    // wait counts from the start of the minute of the spin.
    const int sinceLast = (now.minute - minute) * 60 + (now.hour - hour) * 3600 + now.second;
    if (d > 1) return true;
    if (d == 1) {
        // The 90000 is one day (86400) plus the hour added to the interval, so the two extra hours
        // cancel and a full day is added. With 8 hours, a spin at 22:00 and a check at 01:00 give
        // sinceLast = -75600 and r = -75600 - 32400 + 90000 = -18000: 5 hours remain.
        const int r = sinceLast - static_cast<int>((minHoursRewardInterval + 1.0f) * 60.0f * 60.0f) + 90000;
        if (r < 0) {
            secondRemain = -r;
            return false;
        }
        return true;
    }
    if (d == 0) {
        // Same day, so no correction is needed. With 8 hours, a spin at 10:30 and a check at
        // 12:00:00 give 5400 - 28800 = -23400, which leaves 6h 30m to wait.
        const int r = sinceLast - static_cast<int>(minHoursRewardInterval * 60.0f * 60.0f);
        if (r < 0) {
            secondRemain = -r;
            platform::Log::Message("Wait Complete!");
            return false;
        }
        return true;
    }
    return true;  // the day of the month went down
}

// Only sets the values; ResetCountDailySpin, which Spin calls next, writes them to the file
// together with the cleared CAN_SPIN flag.
void DailySpinReward::SaveLastSpinTime() {
    const platform::LocalDateTime now = platform::Clock::LocalNow();
    SetLastSpinDate(LAST_DAY, now.day);
    SetLastSpinDate(LAST_HOUR, now.hour);
    SetLastSpinDate(LAST_MINUTE, now.minute);
    SetLastSpinDate(LAST_MONTH, now.month);
}

void DailySpinReward::SetLastSpinDate(const std::string& dateString, int value) {
    platform::Prefs::SetInt(dateString, value);
}

// Uses up the free spin and starts a full interval. It must follow SaveLastSpinTime, because the
// Save at its end is what puts both the time and the flag on disk.
void DailySpinReward::ResetCountDailySpin() {
    CanSpin = false;
    platform::Prefs::SetInt(CAN_SPIN, 0);
    secondRemain = static_cast<int>(minHoursRewardInterval * 3600.0f);
    if (textCountdownIcon) textCountdownIcon->text = SecondToHourMinuteSecond(secondRemain);
    Show(lightSpinBtnAnim, false);
    if (currentCount) StopSequence(currentCount);
    currentCount = StartSequence(CountTimeToNextDaily(secondRemain));
    // The spin's time is in the file before its prize shows: a kill during
    // the spin offers no second free one.
    platform::Prefs::Save();
}

// Fields are not padded with zeros: 29105 gives "8h 5m 5s".
std::string DailySpinReward::SecondToHourMinuteSecond(int second) {
    return std::to_string(second / 3600) + "h " + std::to_string((second % 3600) / 60) + "m " +
           std::to_string(second % 60) + "s";
}

// Ticks once a second and, on reaching zero, hands out the free spin. The flag is saved as 1 at
// that point, so a later start offers the spin without comparing times again.
platform::Sequence DailySpinReward::CountTimeToNextDaily(int time) {
    while (time > 0) {
        countdownLeft = time;
        if (textCountdownIcon) textCountdownIcon->text = SecondToHourMinuteSecond(time);
        time -= 1;
        co_await platform::Seconds(1.0f);
    }
    countdownLeft = 0;
    if (textCountdownIcon) textCountdownIcon->text = "DAILY SPIN";
    CanSpin = true;
    platform::Prefs::SetInt(CAN_SPIN, 1);
    platform::Prefs::Save();
    if (SpinText) SpinText->text = "SPIN";
    Show(adsImage, false);
    Show(lightSpinBtnAnim, true);
    // A free spin needs no ad: the button works whatever the ad layer said.
    if (SpinBtn) SpinBtn->interactable = true;
    Show(notReadyText, false);
}

// Runs when the rewarded ad pays out. It leaves CanSpin, the stored time and the countdown
// untouched, so a paid spin does not delay the next free one.
void DailySpinReward::OnRewardSpinTurn() {
    if (Wheel) Wheel->DoDailySpin();
    if (SpinText) SpinText->text = "    SPIN";
    Show(adsImage, true);
}

void DailySpinReward::OnSpinDone() {
    if (SpinText) SpinText->text = "    SPIN";
    Show(adsImage, true);
    Show(lightSpinBtnAnim, false);
}

void DailySpinReward::LoadNextDailySkin() {
    if (auto item = NextLockedSkin(); item && skinAnim) skinAnim->SetSkin(item->SkinID);
}

void DailySpinReward::OpenDailySkinPopup() {
    Show(NewSkinDailyPopup, true);
    Show(GetDailyBtn, true);
    Show(EquipDailyBtn, false);
    if (SFXManager* sfx = SFXManager::Instance()) sfx->PlayUnlockNewSkinPopup();
}

// The event makes the skin slots scale their prize back up, since the presentation in ScaleItem
// shrank it to zero.
void DailySpinReward::HidePopup() {
    Show(NewSkinDailyPopup, false);
    OnCloseDailySkinPopup.Invoke();
}

// Hands the next locked skin to GameManager. The popup is not closed here on success, only when
// there is nothing to grant.
void DailySpinReward::OnRewardNewDailysAds() {
    PlayClick();
    auto item = NextLockedSkin();
    GameManager* gm = GameManager::Instance();
    if (!item || !gm) {
        // Nothing left to win: the popup closes and nothing is granted.
        HidePopup();
        return;
    }
    gm->OnRewardDailySkin(*item);
}

void DailySpinReward::OnEquipDailySkin() {
    if (GameManager* gm = GameManager::Instance()) gm->OnEquipSkin();
    Show(EquipDailyBtn, false);
    if (homeController) homeController->HomeRefreshEvent();
}

// Closes without granting the skin: the one on offer is passed to GameManager as buyable and the
// shop's view is refreshed. CloseEquipDailySkinPopup closes without this step.
void DailySpinReward::CloseDailySkinPopup() {
    PlayClick();
    if (auto item = NextLockedSkin()) {
        if (GameManager* gm = GameManager::Instance()) gm->AddBuyableSkin(item->SkinID);
        if (ShopController* shop = ShopController::Instance()) shop->UpdateShopGUI();
    }
    HidePopup();
}

void DailySpinReward::CloseEquipDailySkinPopup() {
    PlayClick();
    HidePopup();
}

// Both ad callbacks do nothing while a free spin is available, because that spin needs no ad and
// the button must stay usable.
void DailySpinReward::OnAdsRewardReady() {
    if (CanSpin) return;
    if (SpinBtn) SpinBtn->interactable = true;
    Show(notReadyText, false);
}

void DailySpinReward::OnAdsRewardNotReady() {
    if (CanSpin) return;
    if (SpinBtn) SpinBtn->interactable = false;
    Show(notReadyText, true);
}

// ---- SpinDailyItem ----

void SpinDailyItem::OnCreate() {
    platform::Transform* first = gameObject->transform.GetChild(0);
    if (first) {
        _child = first->gameObject;
        holderTransform = first->gameObject->GetComponent<platform::RectTransform>();
    }
    // A skin slot has two faces: child 0 while a locked skin remains, child 1 when none does. With
    // fewer than two children the slot is left as it is. OnOutOfSkin makes the same choice again
    // at every press of the spin button.
    if (type == DailyItemType::SKIN && !NextLockedSkin() && gameObject->transform.Children().size() >= 2) {
        gameObject->transform.GetChild(0)->gameObject->SetActive(false);
        gameObject->transform.GetChild(1)->gameObject->SetActive(true);
    }
}

void SpinDailyItem::OnStart() {
    if (type != DailyItemType::SKIN) return;
    Ref<SpinDailyItem> self(this);
    closeToken_ = DailySpinReward::OnCloseDailySkinPopup.Add([self] {
        if (self) self->OnCloseDailyPopup();
    });
    spinToken_ = SpinDaily::OnStartNewSpin.Add([self] {
        if (self) self->OnOutOfSkin();
    });
}

void SpinDailyItem::OnDestroy() {
    DailySpinReward::OnCloseDailySkinPopup.Remove(closeToken_);
    SpinDaily::OnStartNewSpin.Remove(spinToken_);
}

// Gets the lifted child's canvas, adding one on first use. Null only means that the slot has no
// child.
platform::Canvas* SpinDailyItem::canvas() {
    if (!_child) return nullptr;
    platform::Canvas* c = _child->GetComponent<platform::Canvas>();
    return c ? c : _child->AddComponent<platform::Canvas>();
}

glm::vec3 SpinDailyItem::LiftPoint() const {
    const platform::Transform* wheel = gameObject->transform.Parent();
    if (!wheel) return glm::vec3(0.0f);
    if (auto* rect = wheel->gameObject->GetComponent<platform::RectTransform>()) return rect->WorldPosition();
    return wheel->Position();
}

void SpinDailyItem::ShowPlate(bool on) {
    platform::Image* face = _child ? _child->GetComponent<platform::Image>() : nullptr;
    // The plateShown_ test matters: a second "on" would save the plate itself as the original
    // face, and the slot could never get its own sprite and colour back.
    if (!face || liftedPlate.empty() || on == plateShown_) return;
    plateShown_ = on;
    if (on) {
        faceSprite_ = face->sprite;
        faceColor_ = face->color;
        face->sprite = liftedPlate;
        face->color = platform::Color::White();
    } else {
        face->sprite = faceSprite_;
        face->color = faceColor_;
    }
}

// Moves the holder in a straight line in world space by tweening a fraction from 0 to 1: from x =
// 100 to x = 300, a fraction of 0.25 gives 150. The fraction is shared by getter and setter, so it
// lives as long as they do. Without a holder nothing moves and done is not called.
void SpinDailyItem::MoveTo(glm::vec3 world, float duration, std::function<void()> done) {
    if (!holderTransform) return;
    Ref<platform::RectTransform> rect = holderTransform;
    const glm::vec3 from = rect->WorldPosition();
    auto progress = std::make_shared<float>(0.0f);
    platform::DOFloat(
        *rect, [progress] { return *progress; },
        [rect, progress, from, world](float t) {
            *progress = t;
            if (rect) rect->SetWorldPosition(from + (world - from) * t);
        },
        1.0f, duration)
        .OnComplete([done] {
            if (done) done();
        });
}

// Lifts the prize to LiftPoint at double size over one second. Coin slots then wait there for OK,
// while a skin slot goes on to fireworks, shrinks to nothing over another second and opens the
// popup or the out-of-skin notice.
void SpinDailyItem::ScaleItem() {
    platform::Canvas* c = canvas();
    if (!c || !holderTransform) return;
    presenting = true;
    c->overrideSorting = true;
    c->sortingOrder = 101;
    // Must be read before MoveTo starts, as RestorePosAndSave returns the slot to this point.
    originPos = holderTransform->WorldPosition();
    DailySpinReward* daily = DailySpinReward::Instance();
    // OK stays off for a skin until its whole presentation has ended, so the prize cannot be
    // collected in the middle of it. The last callback below turns it on again.
    if (type == DailyItemType::SKIN && daily->OkBtn) daily->OkBtn->interactable = false;
    if (SFXManager* sfx = SFXManager::Instance()) sfx->PlayItemDailyScale();
    ShowPlate(true);
    platform::DOScale(_child->transform, 2.0f, 1.0f);
    Ref<SpinDailyItem> self(this);
    MoveTo(LiftPoint(), 1.0f, [self] {
        if (!self || self->type != DailyItemType::SKIN) return;
        UIController* ui = UIController::Instance();
        platform::Transform* parent = self->gameObject->transform.Parent();
        platform::Transform* grand = parent ? parent->Parent() : nullptr;
        if (ui->fireworkEffect) {
            platform::GameObject* fx =
                platform::Instantiate(ui->fireworkEffect, std::nullopt, std::nullopt, grand);
            if (fx) self->gameObject->GetScene()->Destroy(fx, 2.5f);
        }
        platform::DOScale(self->_child->transform, 0.0f, 1.0f).OnComplete([self] {
            if (!self) return;
            DailySpinReward* d = DailySpinReward::Instance();
            // Decided when the wheel stopped: the popup, or the 200 coins credited then.
            if (self->creditedPrize == 0) {
                d->OpenDailySkinPopup();
                d->LoadNextDailySkin();
            } else {
                self->StartSequence(self->OutOfSkin());
            }
            if (d->OkBtn) d->OkBtn->interactable = true;
        });
    });
}

// Shows the notice for a second, then flies in the coins that CreditPrize booked.
// RestorePosAndSave skips the fly-in for skin slots, so it is not shown twice.
platform::Sequence SpinDailyItem::OutOfSkin() {
    DailySpinReward* daily = DailySpinReward::Instance();
    Show(daily->outDailySkin, true);
    co_await platform::Seconds(1.0f);
    if (holderTransform)
        if (LevelController* level = LevelController::Instance()) {
            glm::vec3 p = holderTransform->WorldPosition();
            level->AddCoinToStock({p.x, p.y}, creditedPrize);
        }
    Show(DailySpinReward::Instance()->outDailySkin, false);
}

int SpinDailyItem::CreditPrize() {
    creditedPrize = 0;
    // For coin slots the enum value is the amount, so COIN150 credits 150. Values below 10 are not
    // amounts: SKIP and RESTART credit nothing, and SKIN credits 200 only when no locked skin is
    // left.
    if (static_cast<int>(type) >= 10)
        creditedPrize = static_cast<int>(type);
    else if (type == DailyItemType::SKIN && !NextLockedSkin())
        creditedPrize = 200;
    if (creditedPrize > 0)
        if (LevelController* level = LevelController::Instance()) level->CreditCoins(creditedPrize);
    return creditedPrize;
}

void SpinDailyItem::RestorePosAndSave() {
    // The coins were credited when the wheel stopped; here they fly in.
    if (static_cast<int>(type) >= 10 && holderTransform)
        if (LevelController* level = LevelController::Instance()) {
            glm::vec3 p = holderTransform->WorldPosition();
            level->AddCoinToStock({p.x, p.y}, creditedPrize);
        }
    if (!_child) return;
    // OK can be pressed while a coin prize is still growing, since the button appears a quarter
    // second into the one-second lift. The old scale tween has to go, or it would pull towards 2
    // while this one pulls towards 1.
    platform::KillTweens(_child.Get());
    platform::DOScale(_child->transform, 1.0f, 0.5f);
    Ref<SpinDailyItem> self(this);
    MoveTo(originPos, 0.5f, [self] {
        if (!self) return;
        self->presenting = false;
        self->ShowPlate(false);
    });
    if (platform::Canvas* c = canvas()) c->overrideSorting = false;
}

void SpinDailyItem::OnOutOfSkin() {
    platform::Transform& t = gameObject->transform;
    if (t.Children().size() < 2) return;
    const bool remaining = NextLockedSkin().has_value();
    t.GetChild(0)->gameObject->SetActive(remaining);
    t.GetChild(1)->gameObject->SetActive(!remaining);
}

void SpinDailyItem::OnCloseDailyPopup() {
    canvas();
    if (_child) platform::DOScale(_child->transform, 1.0f, 0.5f);
}

// ---- SpinDaily ----

void SpinDaily::OnStart() {
    isSpinning = false;
    // Whole degrees, because the division is done on integers: 8 slots give 45, 7 slots give 51.
    anglePerItem = prize.empty() ? 0.0f : static_cast<float>(360 / static_cast<int>(prize.size()));
}

// Takes the rotation about z out of the quaternion. atan2 gives -180 to 180, so -90 becomes 270.
// The last test is needed because a tiny negative angle plus 360 rounds to exactly 360 in a float,
// which would break the range 0 <= a < 360.
float SpinDaily::Angle() const {
    const glm::quat& q = gameObject->transform.LocalRotation();
    float deg =
        glm::degrees(std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)));
    deg = std::fmod(deg, 360.0f);
    if (deg < 0.0f) deg += 360.0f;
    if (deg >= 360.0f) deg = 0.0f;
    return deg;
}

void SpinDaily::SetAngle(float degrees) {
    gameObject->transform.SetLocalRotation(
        glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
}

// Serves both the free and the paid spin from one button. The event is raised on every press,
// before the Busy tests, so the skin slots choose their face before a slot is drawn.
void SpinDaily::Spin() {
    PlayClick();
    DailySpinReward* daily = DailySpinReward::Instance();
    platform::Log::Message(std::string("Can Spin") + (daily->CanSpin ? "True" : "False"));
    OnStartNewSpin.Invoke();
    if (daily->CanSpin && !Busy()) {
        daily->SaveLastSpinTime();
        daily->ResetCountDailySpin();
        DoDailySpin();
    }
    // After a free spin CanSpin is already false here; what keeps the ad from being requested as
    // well is Busy(), which DoDailySpin has just made true.
    if (!daily->CanSpin && !Busy()) {
        if (AdsController* ads = AdsController::Instance()) {
            Ref<DailySpinReward> d(daily);
            ads->ShowRewardedAd(
                [d] {
                    if (d) d->OnRewardSpinTurn();
                },
                nullptr, "Get Daily Spin");
        }
    }
}

void SpinDaily::DoDailySpin() {
    if (Busy() || prize.empty() || animationCurves.empty()) return;
    // Both ranges include their ends: 1..3 whole turns, any of the slots.
    randomTime = platform::Random::Range(1, 4);
    itemNumber = platform::Random::Range(0, static_cast<int>(prize.size()));
    lastResult = itemNumber;
    // Time in curve units, not seconds: the timer runs at speed times real time. With minTime 2,
    // speed 2 and two turns this is 12 units, so about 6 seconds.
    const float time = minTime + 5.0f * static_cast<float>(randomTime);
    // An absolute target, not a distance. With 8 slots, slot 3 and two turns it is 45 * 3 + 720 =
    // 855, which is 135 degrees once the whole turns are dropped.
    const float angle =
        anglePerItem * static_cast<float>(itemNumber) + 360.0f * static_cast<float>(randomTime);
    isSpinning = true;
    prizePending_ = true;
    StartSequence(SpinTheWheel(time, angle));
}

platform::Sequence SpinDaily::SpinTheWheel(float time, float maxAngle) {
    // Stays off until the prize is collected; the finish step in RewardDailySpin enables it again.
    if (returnBtn) returnBtn->interactable = false;
    float timer = 0.0f;
    const float start = Angle();
    // Subtracting the current angle makes the stop independent of where the wheel stood: from 90
    // to a target of 855 it turns 765 degrees and still ends at slot 3.
    const float turn = maxAngle - start;
    // The reference is held across frames, so animationCurves must not be changed while a spin
    // runs. The curve maps the elapsed share of the time to the share of the turn covered.
    const platform::AnimationCurve& curve = animationCurves[static_cast<size_t>(
        platform::Random::Range(0, static_cast<int>(animationCurves.size())))];
    float last = 0.0f;
    SFXManager* sfx = SFXManager::Instance();
    while (timer < time) {
        const float a = turn * curve.Evaluate(timer / time);
        // One tick for more than 20 degrees of travel since the last tick, in either direction. A
        // frame that jumps 60 degrees still plays a single sound.
        if (std::fabs(a - last) > 20.0f) {
            if (sfx) sfx->PlayDailySpin();
            last = a;
        }
        SetAngle(start + a);
        timer += speed * platform::Time::deltaTime;
        co_await platform::NextFrame();
    }
    if (sfx) sfx->PlayDailySpin();
    // Sets the exact target, so the wheel rests on the drawn slot even if the curve does not end
    // at 1 or the last frame overshot the time.
    SetAngle(maxAngle);
    // The prize is the player's from the moment the wheel stops.
    if (SpinDailyItem* item = prize[static_cast<size_t>(itemNumber)].Get()) item->CreditPrize();
    Show(lightArea, true);
    co_await platform::Seconds(0.5f);
    Show(lightAnim, true);
    Show(lightHolder, true);
    if (lightAnim) platform::DOScale(lightAnim->transform, 240.0f, 1.0f);
    if (SpinDailyItem* item = prize[static_cast<size_t>(itemNumber)].Get()) item->ScaleItem();
    co_await platform::Seconds(0.25f);
    if (okBtn) {
        okBtn->SetActive(true);
        // The button that DailySpinReward holds as OkBtn is left alone: ScaleItem may have just
        // turned it off for a skin, and enabling it here would allow collecting too early.
        if (auto* b = okBtn->GetComponent<platform::Button>();
            b && b != DailySpinReward::Instance()->OkBtn.Get())
            b->interactable = true;
        platform::DOScale(okBtn->transform, 1.0f, 0.5f).Ease(platform::Ease::OutBounce);
    }
    // Ends only the motion. Busy() stays true through prizePending_, while RewardDailySpin may now
    // accept a press.
    isSpinning = false;
    DailySpinReward::Instance()->OnSpinDone();
}

// Sends the slot back and clears the lights, then releases the wheel. collecting_ covers the time
// until the closing tween has finished, when prizePending_ is still set and a second press would
// otherwise pay out the fly-in again.
void SpinDaily::RewardDailySpin() {
    // One press collects; the button takes no more until the next prize.
    if (!prizePending_ || isSpinning || collecting_) return;
    collecting_ = true;
    if (okBtn)
        if (auto* b = okBtn->GetComponent<platform::Button>()) b->interactable = false;
    if (SFXManager* sfx = SFXManager::Instance()) sfx->PlayDailyReward();
    if (SpinDailyItem* item = prize[static_cast<size_t>(itemNumber)].Get()) item->RestorePosAndSave();
    if (okBtn) platform::DOScale(okBtn->transform, 0.0f, 0.5f);
    Ref<SpinDaily> self(this);
    auto finish = [self] {
        if (!self) return;
        Show(self->lightAnim, false);
        Show(self->lightHolder, false);
        Show(self->okBtn, false);
        Show(self->lightArea, false);
        if (self->okBtn)
            if (auto* b = self->okBtn->GetComponent<platform::Button>()) b->interactable = true;
        // The wheel can be left, and spun again, once its prize is collected.
        if (self->returnBtn) self->returnBtn->interactable = true;
        self->prizePending_ = false;
        self->collecting_ = false;
    };
    // Without a light to shrink there is no tween to wait for, so finish runs directly; if it
    // never ran, prizePending_ would block every later spin.
    if (lightAnim)
        platform::DOScale(lightAnim->transform, 0.0f, 0.25f).OnComplete(finish);
    else
        finish();
}

// The strings are the names scene data uses for fields and for button bindings, so renaming one
// means changing the scenes that refer to it.
LR_REGISTER(DailySpinReward, f("CanSpin", &DailySpinReward::CanSpin);
            f("minHoursRewardInterval", &DailySpinReward::minHoursRewardInterval);
            f("Wheel", &DailySpinReward::Wheel); f("SpinBtn", &DailySpinReward::SpinBtn);
            f("SpinText", &DailySpinReward::SpinText); f("adsImage", &DailySpinReward::adsImage);
            f("textCountdownIcon", &DailySpinReward::textCountdownIcon);
            f("lightSpinBtnAnim", &DailySpinReward::lightSpinBtnAnim);
            f("notReadyText", &DailySpinReward::notReadyText); f("skinAnim", &DailySpinReward::skinAnim);
            f("shopController", &DailySpinReward::shopController);
            f("NewSkinDailyPopup", &DailySpinReward::NewSkinDailyPopup);
            f("GetDailyBtn", &DailySpinReward::GetDailyBtn);
            f("EquipDailyBtn", &DailySpinReward::EquipDailyBtn);
            f("homeController", &DailySpinReward::homeController); f("OkBtn", &DailySpinReward::OkBtn);
            f("outDailySkin", &DailySpinReward::outDailySkin);
            f.Method("OnRewardNewDailysAds", &DailySpinReward::OnRewardNewDailysAds);
            f.Method("OnEquipDailySkin", &DailySpinReward::OnEquipDailySkin);
            f.Method("CloseDailySkinPopup", &DailySpinReward::CloseDailySkinPopup);
            f.Method("CloseEquipDailySkinPopup", &DailySpinReward::CloseEquipDailySkinPopup);
            f.Check([](DailySpinReward& d, platform::LoadContext& ctx) {
                // Written as a negated "above 0" so that NaN is refused too. The upper bound is
                // 744 hours, or 2678400 seconds, which fits easily in the int that holds the
                // countdown.
                if (!(d.minHoursRewardInterval > 0.0f) || d.minHoursRewardInterval > 24.0f * 31.0f)
                    ctx.Fail("minHoursRewardInterval must be a number of hours above 0");
            });)

// "type" names the component in scene data, so the slot's prize reads as "prizeType".
LR_REGISTER(SpinDailyItem, f("prizeType", &SpinDailyItem::type);
            f("liftedPlate", &SpinDailyItem::liftedPlate);)

LR_REGISTER(SpinDaily, f("speed", &SpinDaily::speed); f("minTime", &SpinDaily::minTime);
            f("prize", &SpinDaily::prize); f("animationCurves", &SpinDaily::animationCurves);
            f("lightArea", &SpinDaily::lightArea); f("lightAnim", &SpinDaily::lightAnim);
            f("lightHolder", &SpinDaily::lightHolder); f("okBtn", &SpinDaily::okBtn);
            f("returnBtn", &SpinDaily::returnBtn); f.Method("Spin", &SpinDaily::Spin);
            f.Method("RewardDailySpin", &SpinDaily::RewardDailySpin);
            f.Check([](SpinDaily& s, platform::LoadContext& ctx) {
                if (s.prize.empty()) ctx.Fail("the wheel needs at least one slot in \"prize\"");
                // Beyond 360 slots the integer division in OnStart would give 0 degrees per slot,
                // and every slot would stop at the same angle.
                if (s.prize.size() > 360) ctx.Fail("the wheel has more slots than degrees");
                if (s.animationCurves.empty())
                    ctx.Fail("the wheel needs at least one curve in \"animationCurves\"");
                // With a speed of 0 or below, the timer in SpinTheWheel would never reach its end
                // and the spin would not finish.
                if (!(s.speed > 0.0f)) ctx.Fail("\"speed\" must be above 0");
            });)
