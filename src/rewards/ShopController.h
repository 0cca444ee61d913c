// The skin catalogue (data/shop.json), the shop's queries over it and the
// shop screen: a scrolling grid of cells, one per skin, each with a button
// that equips, buys with coins or plays a reward ad. The catalogue's order is
// the order in which locked skins are offered by the progress meter and the
// prize wheel.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "economy/ShopItemData.h"
#include "platform/scene/Singleton.h"
#include "platform/templates/Registry.h"
#include "platform/templates/Template.h"
#include "platform/tween/Easing.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Widgets.h"

struct ShopData {
    std::vector<ShopItemData> shopItems;
    ShopData Clone() const { return *this; }
    // Reads a catalogue: {"shopItems": [{"SkinID": "2", "IconSprite": "skin_2",
    // "Price": 500, "WatchAdsToPay": false}, ...]}. Throws TemplateError naming
    // the file and the entry (an empty or repeated SkinID, a negative price).
    static ShopData Load(const std::string& resource);
};

class ShopItem;

class ShopController : public platform::Component, public platform::StaticInstance<ShopController> {
    LR_COMPONENT(ShopController)
  public:
    // The catalogue resource ("shop" = data/shop.json), read when the scene is built.
    std::string shopData = "shop";
    ShopData m_shopData;

    platform::TemplateRef m_shopItemPrefab;                // the cell
    platform::Ref<platform::GameObject> m_shopItemHolder;  // the grid the cells go in
    platform::Ref<platform::ScrollRect> shopScrollView;
    platform::Ref<platform::CanvasGroup> ShopHolder;  // the panel's alpha and active flag
    platform::Ref<platform::RectTransform> shopHolder;
    platform::Ease easeType = platform::Ease::OutBack;
    std::vector<platform::Ref<ShopItem>> ShopItems;

    void OnCreate() override;
    void OnStart() override;

    // Spawns one cell per catalogue entry, in order.
    void InitializeShopData();
    void OpenShop();
    void CloseShop();
    // True between OpenShop and the end of CloseShop's slide.
    bool IsOpen() const { return ShopHolder && ShopHolder->gameObject->ActiveSelf(); }

    // The first entry that is not owned, not buyable and not paid by ad.
    std::optional<ShopItemData> GetAvailableUnlockItem() const;
    // A random entry among the same eligible ones.
    std::optional<ShopItemData> GetRamdomNotUnlockItem() const;
    // Re-applies every cell's look from the record.
    void UpdateShopGUI();

  private:
    std::vector<ShopItemData> Eligible() const;
    // Ends the panel's slide and fade, so an open and a close never overlap.
    void StopTransitions();
    platform::Sequence FadeIn();
    platform::Sequence FadeOut();
    platform::SequenceHandle fade_;
    bool initialized_ = false;
};

// One cell of the shop: the skin's icon and a button whose caption and colours
// tell the skin's state (locked, free by ad, buyable, owned, equipped).
class ShopItem : public platform::Component {
    LR_COMPONENT(ShopItem)
  public:
    platform::Ref<platform::Image> m_imgIcon;
    platform::Ref<platform::Image> m_imgCoin;  // coin or ad sprite beside the caption
    platform::Ref<platform::Button> m_btnBuy;
    platform::Ref<platform::Text> m_btnBuyText;
    std::string GrayScaleMaterial = "grey";  // the locked icon's material
    std::string watchAdsImage = "ui_ad_badge";
    ShopItemData m_currentData;

    void OnCreate() override;
    void InitializeData(const ShopItemData& itemData);
    void UpdateGUI() { SettingShop(m_currentData); }
    void SettingShop(const ShopItemData& itemData);
    void OnClickButton();
    void OnSuccessBuyItem(const std::string& skinID);
    void OnSuccessBuyItemByAds();

    // The icon's material as the cell set it last ("" for normal colours).
    const std::string& IconMaterial() const { return iconMaterial_; }

  private:
    std::string iconMaterial_;
    bool listening_ = false;
};
