// Flies a handful of coin sprites from the paying spot to the coin counter
// and credits the player as they land.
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

    // Pays `numCoin` in total, shown as `amount` coins flying from
    // `collectedCoinPosition`: each landing coin credits numCoin / amount,
    // the remainder is credited at once.
    void AddCoins(glm::vec3 collectedCoinPosition, int amount, int numCoin);

    size_t PooledCoins() const { return coinsQueue.size(); }
    int CoinsInFlight() const { return inFlight_; }
    // Shares of coins still in the air.
    int PendingCredit() const { return pendingCredit_; }
    int collectDoneTriggers = 0;

  private:
    platform::Sequence Fly(platform::Ref<platform::GameObject> coin, glm::vec3 from, float duration,
                           int share);
    void Land(platform::GameObject* coin, int share);
    static void Credit(int amount);
    platform::Component* FlightRunner();

    std::deque<platform::Ref<platform::GameObject>> coinsQueue;
    // Flights run on their own always-active object so that they go on while
    // the coin counter is hidden, as tweens would.
    platform::Ref<platform::GameObject> flights_;
    int inFlight_ = 0;
    int pendingCredit_ = 0;
};
