// One skin of the shop catalogue. The catalogue order is also the order in
// which locked skins are offered by the progress meter and the prize wheel.
#pragma once

#include <string>

struct ShopItemData {
    std::string SkinID;
    std::string IconSprite;  // sprite name of the shop icon
    int Price = 0;
    bool WatchAdsToPay = false;
};
