/*
 * Looks up the equipped skin anew on each call, keeping no copy.
 */
#include "characters/PlayerSkin.h"

#include "economy/GameManager.h"

std::string PlayerSkinInUse() {
    if (GameManager* gm = GameManager::Instance()) return gm->GetSkinInUse();
    return "1";
}
