// Flies a handful of coin sprites from the paying spot to the coin counter.
//
// The coins only show a payout: every reward is credited (and saved) the
// moment it is decided, before any coin flies. Until its coins land the
// counter holds the reward back (Hold), so it still counts up coin by coin;
// a payout whose coins never fly (the player went home) shows at once
// (ReleaseHeld). Nothing the counter shows is ever more than the balance.
#pragma once

#include <deque>
#include <glm/glm.hpp>

#include "platform/templates/Registry.h"
#include "platform/templates/Template.h"
#include "platform/tween/Easing.h"

class CoinManager : public platform::Component {
    LR_COMPONENT(CoinManager)
  public:
    platform::TemplateRef animatedCoinPrefab;
    platform::Ref<platform::GameObject> target;  // the flights end at its position
    glm::vec3 targetPosition{0.0f};
    int maxCoins = 10;
    float minAnimDuration = 0.5f;
    float maxAnimDuration = 0.9f;
    platform::Ease easeType = platform::Ease::InBack;
    float spread = 1.0f;
    // The coin counter icon; "CollectDone" fires on it as each coin lands.
    platform::Ref<platform::GameObject> coinImage;

    void OnCreate() override;
    void OnDestroy() override;

    // Shows `numCoin` coins of a credited reward as `amount` coins flying
    // from `collectedCoinPosition`: each landing coin shows numCoin / amount
    // on the counter, the remainder shows at once.
    void AddCoins(glm::vec3 collectedCoinPosition, int amount, int numCoin);

    // A reward of `amount` was credited; the counter leaves it out until its
    // coins land.
    void Hold(int amount);
    // The counter shows every held coin that is not in the air, at once.
    void ReleaseHeld();
    // Coins credited that the counter does not show yet.
    int Held() const { return held_; }
    // What the counter shows: the balance less the held coins.
    static int ShownBalance(int money);

    size_t PooledCoins() const { return coinsQueue.size(); }
    int CoinsInFlight() const { return inFlight_; }
    // Shares of coins still in the air.
    int PendingShow() const { return pendingShow_; }
    int collectDoneTriggers = 0;

  private:
    platform::Sequence Fly(platform::Ref<platform::GameObject> coin, glm::vec3 from, float duration,
                           int share);
    void Land(platform::GameObject* coin, int share);
    // The counter shows `amount` more of the held coins.
    void Show(int amount);
    platform::Component* FlightRunner();

    std::deque<platform::Ref<platform::GameObject>> coinsQueue;
    // Flights run on their own always-active object so that they go on while
    // the coin counter is hidden, as tweens would.
    platform::Ref<platform::GameObject> flights_;
    int inFlight_ = 0;
    int pendingShow_ = 0;
    int held_ = 0;
};
