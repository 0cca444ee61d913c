// Flies coins to the money counter and credits them.
#pragma once

#include <glm/glm.hpp>

#include "platform/templates/Registry.h"

class CoinManager : public platform::Component {
    LR_COMPONENT(CoinManager)
public:
    // `amount` coins fly from `position`; `numCoin` in total is credited.
    void AddCoins(glm::vec3 position, int amount, int numCoin);
};
