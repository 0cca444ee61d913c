/*
 * Keeps a button's interactable flag in step with two ad events. Enabling drops earlier
 * subscriptions, subscribes again and then applies the game manager's current flag, so a change
 * that came while it was disabled still counts.
 */
#include "rewards/RewardAdsButton.h"

#include "economy/GameManager.h"
#include "services/AdsManager.h"

void RewardAdsButton::OnEnable() {
    Unsubscribe();
    platform::Ref<RewardAdsButton> self(this);
    loaded_ = AdsManager::OnRewardAdsLoaded.Add([self] {
        if (self) self->Follow(true);
    });
    notLoaded_ = AdsManager::OnRewardAdsNotLoaded.Add([self] {
        if (self) self->Follow(false);
    });
    GameManager* gm = GameManager::Instance();
    Follow(gm && gm->isRewardAdsReady);
}

void RewardAdsButton::OnDisable() {
    Unsubscribe();
}

void RewardAdsButton::OnDestroy() {
    Unsubscribe();
}

void RewardAdsButton::Follow(bool ready) {
    if (auto* button = gameObject->GetComponent<platform::Button>()) button->interactable = ready;
}

void RewardAdsButton::Unsubscribe() {
    // A token of 0 means not subscribed, so repeated calls do nothing.
    if (loaded_) AdsManager::OnRewardAdsLoaded.Remove(loaded_);
    if (notLoaded_) AdsManager::OnRewardAdsNotLoaded.Remove(notLoaded_);
    loaded_ = notLoaded_ = 0;
}

LR_REGISTER(RewardAdsButton, )
