/*
 * Holds the live player record and changes it: coins through AddMoney, skins through the skin
 * methods, with saves requested through QuickSave. Rewards that must survive a kill also wait for
 * the write to finish. The ad wrappers pass a callback to AdsController, and the matching handler
 * here grants the reward when that callback runs. Granting a skin only marks it as ready to equip;
 * OnEquipSkin puts it on later.
 */
#include "economy/GameManager.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "core/LevelController.h"
#include "economy/GameUtils.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/services/Services.h"
#include "services/AdsController.h"
#include "services/AdsManager.h"
#include "services/quorlan/Popups.h"
#include "ui/SFXManager.h"
#include "ui/UIController.h"

namespace {

// Requests a rewarded ad; `onReward` runs only if the manager still exists
// when the reward arrives.
void RequestReward(GameManager* self, const char* placement, std::function<void(GameManager&)> onReward) {
    // Without an ad controller the request ends in a warning and the reward is not given.
    AdsController* ads = AdsController::Instance();
    if (!ads) {
        platform::Log::Warning(std::string("No ad controller: the rewarded ad \"") + placement +
                               "\" is not shown");
        return;
    }
    platform::Ref<GameManager> ref(self);
    ads->ShowRewardedAd(
        [ref, onReward = std::move(onReward)] {
            if (GameManager* gm = ref.Get()) onReward(*gm);
        },
        nullptr, placement);
}

void PlayClick() {
    SFXManager* sfx = SFXManager::Instance();
    sfx->PlayOneTime(sfx->UIClick);
}

}  // namespace

void GameManager::OnCreate() {
    // A duplicate leaves before it subscribes, so its tokens stay 0 and its OnDestroy has no
    // handlers to remove.
    if (!ClaimInstance(this)) return;
    // The reward buttons read isRewardAdsReady; it follows the ad pacing's events.
    adsLoadedToken_ = AdsManager::OnRewardAdsLoaded.Add([this] { OnRewardAdsReady(); });
    adsNotLoadedToken_ = AdsManager::OnRewardAdsNotLoaded.Add([this] { OnRewardAdsNotReady(); });
    // Only objects at the top of the tree can outlive the scene.
    if (!gameObject->transform.Parent()) gameObject->DontDestroyOnLoad();
    // A record handed over before creation is kept; loading here would replace it with the one in
    // the file.
    if (!hasUserData_ && loadRecordOnCreate) SetUserData(QuorlanCustom::GameUtilsCustom::LoadPlayerData());
}

// The parameter type needs the leading `::` because the member of the same name hides it inside
// the class.
void GameManager::SetUserData(::UserData data) {
    UserData = std::move(data);
    hasUserData_ = true;
}

void GameManager::OnStart() {
    targetFrameRate = kTargetFrameRate;
    platform::Application::targetFrameRate = kTargetFrameRate;
    if (AdsController* ads = AdsController::Instance()) ads->ShowBanner();
}

void GameManager::OnDestroy() {
    // The handlers capture `this`, so they must be gone before the manager is. A token of 0 means
    // it never subscribed.
    if (adsLoadedToken_) AdsManager::OnRewardAdsLoaded.Remove(adsLoadedToken_);
    if (adsNotLoadedToken_) AdsManager::OnRewardAdsNotLoaded.Remove(adsNotLoadedToken_);
    adsLoadedToken_ = adsNotLoadedToken_ = 0;
    // The record is saved on every change; make sure the last save is on
    // disk. A failure is reported by whoever ends the run (FlushPlayerData),
    // and a write that failed during play was logged when it failed.
    Quorlan::GameUtils::WaitForPlayerData();
}

void GameManager::AddMoney(int additive) {
    // The balance is a 32-bit field of the save file: stop at its ends
    // rather than wrap round to the other sign.
    const int64_t sum = static_cast<int64_t>(UserData.Money) + additive;
    // The sum is taken in 64 bits so that it cannot overflow before the clamp: 2147483600 + 100 is
    // held at 2147483647. A negative `additive` takes coins away, and no check here stops the
    // balance from going below zero.
    const int64_t clamped = std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX);
    if (clamped != sum)
        platform::Log::Warning("AddMoney: the balance is held at its limit " + std::to_string(clamped));
    UserData.Money = static_cast<int32_t>(clamped);
    QuickSave();
    // Raised after the record is changed and its save requested, so listeners already find the new
    // balance in it.
    OnMoneyChanged.Invoke(UserData.Money);
}

// Does not save, unlike the two methods below; GrantSkin saves once after its other changes. A
// skin already owned is not added twice.
void GameManager::AddSkin(const std::string& skinID) {
    if (!UserData.HasSkin(skinID))
        UserData.UnlockSkins =
            Quorlan::GameUtils::AddItemToArray(UserData.UnlockSkins, std::optional<std::string>(skinID));
}

void GameManager::AddBuyableSkin(const std::string& skinID) {
    if (!UserData.CanBuySkin(skinID))
        UserData.BuyableSkins =
            Quorlan::GameUtils::AddItemToArray(UserData.BuyableSkins, std::optional<std::string>(skinID));
    QuickSave();
}

void GameManager::AddProgressSkin(const std::string& skinID) {
    if (!UserData.HasShowProgressSkin(skinID))
        UserData.LastProgressSkin =
            Quorlan::GameUtils::AddItemToArray(UserData.LastProgressSkin, std::optional<std::string>(skinID));
    QuickSave();
}

// Ignores a skin that is not owned or is already in use. Saving is left to the caller, as in
// OnEquipSkin.
void GameManager::ChangeSkin(const std::string& skinID) {
    if (UserData.HasSkin(skinID) && skinID != UserData.SkinInUse) UserData.SkinInUse = skinID;
}

void GameManager::OnEquipSkin() {
    if (m_CanEquipSkinId.empty()) return;
    ChangeSkin(m_CanEquipSkinId);
    // Cleared so that a second press does nothing until another skin is won.
    m_CanEquipSkinId.clear();
    QuickSave();
}

// Requests the write without waiting for it; SaveDurably adds the wait.
void GameManager::QuickSave() {
    ++saveCount;
    Quorlan::GameUtils::SavePlayerData(UserData);
}

void GameManager::SaveDurably() {
    QuickSave();
    FlushSave();
}

void GameManager::FlushSave() {
    // A failed write was reported by the writer; the live record stays the truth.
    Quorlan::GameUtils::WaitForPlayerData();
}

// AddMoney has already requested the save, so only the wait is added. An amount of 0 causes
// neither a save nor a money event.
void GameManager::CreditReward(int amount) {
    if (amount == 0) return;
    AddMoney(amount);
    FlushSave();
}

void GameManager::SkipLevel() {
    RequestReward(this, AdPlacement::SkipLevel, [](GameManager& gm) { gm.OnSkipLevel(); });
    // The click belongs to the button press, so it plays whether or not an ad could be requested.
    PlayClick();
}

void GameManager::RewardHint(std::function<void()> onWatched) {
    RequestReward(this, AdPlacement::Hint, [onWatched = std::move(onWatched)](GameManager&) {
        if (onWatched) onWatched();
    });
}

void GameManager::RewardCoinBonus() {
    RequestReward(this, AdPlacement::SpinBonus, [](GameManager& gm) { gm.AddCoinAndResetCount(); });
    PlayClick();
}

void GameManager::OnRewardProcessSkin(const ShopItemData& unlockableItem) {
    // The item is copied into the callback, because the caller's reference may no longer be valid
    // when the ad ends.
    RequestReward(this, AdPlacement::ProcessSkin,
                  [item = unlockableItem](GameManager& gm) { gm.GetProcessSkin(item); });
}

void GameManager::OnRewardDailySkin(const ShopItemData& unlockableItem) {
    RequestReward(this, AdPlacement::DailySkin,
                  [item = unlockableItem](GameManager& gm) { gm.GetDailySkin(item); });
}

void GameManager::OnSkipLevel() {
    LevelController* level = LevelController::Instance();
    level->SetCompleteLevel();
    level->NextLevel();
    // Wrapped at 100 by the next level-complete screen, not here.
    UserData.CurrentUnlockProgress += 20;
    // Comes last because the progress was raised after the level calls, so no save made by them
    // could hold it. From 90 the record stores 110 here.
    SaveDurably();
}

void GameManager::AddCoinAndResetCount() {
    LevelController::Instance()->OnSuccessRewardBonusCoin();
}

// `daily` only selects which pair of buttons is swapped; the skin is unlocked the same way for
// both. The get button gives way to the equip button, which matches the id now waiting in
// m_CanEquipSkinId.
void GameManager::GrantSkin(const ShopItemData& item, bool daily) {
    UIController* ui = UIController::Instance();
    if (ui->fireworkEffect) {
        platform::Transform* holder = ui->fireworkHolder ? &ui->fireworkHolder->transform : nullptr;
        platform::GameObject* effect =
            platform::Instantiate(ui->fireworkEffect, std::nullopt, std::nullopt, holder);
        // The firework is a separate object and is removed after three seconds.
        gameObject->GetScene()->Destroy(effect, 3.0f);
    }
    m_CanEquipSkinId = item.SkinID;
    AddSkin(item.SkinID);
    const auto& getButton = daily ? ui->GetDailySkinBtn : ui->GetProcessSkinBtn;
    const auto& equipButton = daily ? ui->equipDailySkinBtn : ui->equipSkinBtn;
    if (getButton) getButton->SetActive(false);
    if (equipButton) equipButton->SetActive(true);
    // Puts the unlocked skin on disk, together with a meter reset by GetProcessSkin. The waiting
    // id is not part of the record.
    SaveDurably();
}

void GameManager::GetProcessSkin(const ShopItemData& item) {
    // The meter's skin is answered: the meter starts again from 0.
    if (UserData.CurrentUnlockProgress >= 100.0f) UserData.CurrentUnlockProgress = 0.0f;
    GrantSkin(item, false);
}
// A daily skin leaves the progress meter alone.
void GameManager::GetDailySkin(const ShopItemData& item) {
    GrantSkin(item, true);
}

void GameManager::ShowRateDialog() {
    Quorlan::GameUtils::ShowDialog(Quorlan::PopupType::RATE);
}

bool GameManager::InternetAvailable() {
    return platform::Services::Network().Get() != platform::NetworkReachability::NotReachable;
}

LR_REGISTER(GameManager, f("loadRecordOnCreate", &GameManager::loadRecordOnCreate);
            f.Method("OnEquipSkin", &GameManager::OnEquipSkin);)
