#include "characters/PlayerSkin.h"

// GameManager does not hold the player record yet; once it does, this returns
// GameManager::Instance()->UserData.SkinInUse.
std::string PlayerSkinInUse() {
    return "1";
}
