#include "economy/GameManager.h"

#include "platform/Log.h"

void GameManager::OnCreate() {
    if (ClaimInstance(this)) gameObject->DontDestroyOnLoad();
}

void GameManager::AddMoney(int amount) { money += amount; }
void GameManager::QuickSave() { platform::Log::Message("QuickSave: the player record is not stored in this build."); }
void GameManager::RewardCoinBonus() {
    platform::Log::Message("RewardCoinBonus: no rewarded ad is ready.");
}
void GameManager::SkipLevel() { platform::Log::Message("SkipLevel: no rewarded ad is ready."); }
void GameManager::ShowRateDialog() { ++rateDialogsShown; }

LR_REGISTER(GameManager, )
