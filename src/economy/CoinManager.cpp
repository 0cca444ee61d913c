#include "economy/CoinManager.h"

#include "economy/GameManager.h"

void CoinManager::AddCoins(glm::vec3, int, int numCoin) {
    if (GameManager* gm = GameManager::Instance()) gm->AddMoney(numCoin);
}

LR_REGISTER(CoinManager, )
