// The skin catalogue (data/shop.json) and the shop's queries over it. The
// catalogue's order is the order in which locked skins are offered by the
// progress meter and the prize wheel. The shop screen itself (the grid of
// cells, buying and equipping) is built on this controller.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "economy/ShopItemData.h"
#include "platform/scene/Singleton.h"
#include "platform/templates/Registry.h"

struct ShopData {
    std::vector<ShopItemData> shopItems;
    ShopData Clone() const { return *this; }
    // Reads a catalogue: {"shopItems": [{"SkinID": "2", "IconSprite": "skin_2",
    // "Price": 500, "WatchAdsToPay": false}, ...]}. Throws TemplateError naming
    // the file and the entry (an empty or repeated SkinID, a negative price).
    static ShopData Load(const std::string& resource);
};

class ShopController : public platform::Component, public platform::StaticInstance<ShopController> {
    LR_COMPONENT(ShopController)
  public:
    // The catalogue resource ("shop" = data/shop.json), read when the scene is built.
    std::string shopData = "shop";
    ShopData m_shopData;

    void OnCreate() override;

    // The first entry that is not owned, not buyable and not paid by ad.
    std::optional<ShopItemData> GetAvailableUnlockItem() const;
    // A random entry among the same eligible ones.
    std::optional<ShopItemData> GetRamdomNotUnlockItem() const;
    // Re-applies every cell's look from the record (counted until the shop
    // screen has cells).
    void UpdateShopGUI();
    int guiUpdates = 0;

  private:
    std::vector<ShopItemData> Eligible() const;
};
