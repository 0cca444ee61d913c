// Money, skins and the reward-ad wrappers; owner of the live player record.
//
// Every change of coins or skins goes through these operations and is saved at
// once. The first GameManager created is the instance and survives scene
// switches; a later duplicate destroys its own object.
#pragma once

#include <functional>
#include <string>

#include "economy/PlayerData.h"
#include "economy/ShopItemData.h"
#include "platform/Event.h"
#include "platform/scene/Singleton.h"
#include "platform/templates/Registry.h"
#include "platform/templates/Template.h"

class GameManager : public platform::Component, public platform::StaticInstance<GameManager> {
    LR_COMPONENT(GameManager)
  public:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    // The live record. The splash hands it over with SetUserData; a manager
    // created without one loads it from the save file itself.
    ::UserData UserData;
    bool HasUserData() const { return hasUserData_; }
    void SetUserData(::UserData data);

    bool isRewardAdsReady = false;
    // A skin won through a reward ad and not equipped yet; "" when none.
    std::string m_CanEquipSkinId;

    // Raised when the shop equips or sells a skin.
    static inline platform::Event<std::string> OnChangeSkin;
    // Raised after every change of the balance, with the new balance: the
    // coin counter redraws itself from it.
    static inline platform::Event<int> OnMoneyChanged;

    // The splash hands the record over (false in its scene data); a
    // manager made anywhere else loads it when created.
    bool loadRecordOnCreate = true;

    // Money and skins.
    void AddMoney(int additive);
    void AddSkin(const std::string& skinID);
    void AddBuyableSkin(const std::string& skinID);
    void AddProgressSkin(const std::string& skinID);
    void ChangeSkin(const std::string& skinID);
    std::string GetSkinInUse() const { return UserData.SkinInUse; }
    void OnEquipSkin();
    void QuickSave();
    // Saves the record and waits until the file holds it: a reward is saved
    // so the moment it is decided (a kill after it loses nothing).
    void SaveDurably();
    // Waits until the last save is in the file.
    static void FlushSave();
    // Credits a reward of `amount` coins now and saves it durably.
    void CreditReward(int amount);

    // Rewarded-ad wrappers: the reward follows only a fully watched ad.
    void SkipLevel();
    void RewardCoinBonus();
    void OnRewardProcessSkin(const ShopItemData& unlockableItem);
    void OnRewardDailySkin(const ShopItemData& unlockableItem);
    // The "Show me" hint for an ad: `onWatched` runs after a fully watched ad.
    void RewardHint(std::function<void()> onWatched);

    // Reward handlers.
    void OnSkipLevel();
    void AddCoinAndResetCount();
    void GetProcessSkin(const ShopItemData& item);
    void GetDailySkin(const ShopItemData& item);

    void ShowRateDialog();
    void OnRewardAdsReady() { isRewardAdsReady = true; }
    void OnRewardAdsNotReady() { isRewardAdsReady = false; }

    // Any network reachability, as the platform reports it.
    static bool InternetAvailable();

    static constexpr int kTargetFrameRate = 300;
    static inline int targetFrameRate = 0;  // asked of the frame host when the manager starts

    // Writes of the record requested so far (each one a whole-file save).
    int saveCount = 0;

  private:
    void GrantSkin(const ShopItemData& item, bool daily);
    bool hasUserData_ = false;
    platform::Event<>::Token adsLoadedToken_ = 0;
    platform::Event<>::Token adsNotLoadedToken_ = 0;
};
