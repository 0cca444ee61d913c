// Money, skins and the reward-ad wrappers; holds the live player record.
#pragma once

#include "platform/scene/Singleton.h"
#include "platform/templates/Registry.h"

class GameManager : public platform::Component, public platform::StaticInstance<GameManager> {
    LR_COMPONENT(GameManager)
public:
    void OnCreate() override;
    void AddMoney(int amount);
    void QuickSave();
    void RewardCoinBonus();
    void SkipLevel();
    void ShowRateDialog();

    int money = 0;
    int rateDialogsShown = 0;
};
