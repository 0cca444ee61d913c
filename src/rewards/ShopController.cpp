/*
 * Loads the skin catalogue from JSON, builds one shop cell per entry, picks locked skins to offer,
 * and slides and fades the shop panel. The catalogue is read while the controller's fields are
 * loaded, and the cells are built from it at start. What the player owns, may buy or wears is kept
 * in the game manager's UserData; a cell holds a copy of its catalogue entry and works out its
 * look from that record on demand. So a purchase or an equip changes and saves the record first,
 * and then UpdateShopGUI repaints the whole grid.
 */
#include "rewards/ShopController.h"

#include <nlohmann/json.hpp>
#include <set>

#include "economy/GameManager.h"
#include "platform/Files.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiTweens.h"
#include "services/AdsController.h"
#include "ui/SFXManager.h"
#include "ui/UIController.h"

namespace {

// Does nothing when there is no sound manager, so the shop can run without one.
void PlayClick() {
    if (SFXManager* sfx = SFXManager::Instance()) sfx->PlayUIClick();
}

const platform::Color kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
const platform::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

}  // namespace

// Checks each entry while reading, so the caller gets either the full list or an exception, not
// half a catalogue.
ShopData ShopData::Load(const std::string& resource) {
    const std::string file = resource + ".json";
    const nlohmann::json doc = platform::JsonReader::ParseFile(platform::Files::AssetPath(file), file);
    platform::JsonReader root(doc, file);
    root.RequireObject();
    ShopData data;
    std::set<std::string> seen;
    for (const platform::JsonReader& e : root.List("shopItems")) {
        e.RequireObject();
        ShopItemData item;
        item.SkinID = e.String("SkinID");
        if (item.SkinID.empty()) e.FailField("SkinID", "must be a skin id");
        // insert().second is false when the id is already in the set. Ids must be unique because
        // ownership and purchases are looked up by SkinID alone: two entries "2" would become
        // owned together.
        if (!seen.insert(item.SkinID).second) e.Fail("skin \"" + item.SkinID + "\" is listed twice");
        item.IconSprite = e.String("IconSprite");
        // A price of 0 is accepted, and the upper limit still fits a 32-bit int.
        item.Price = e.Int("Price", std::nullopt, 0, 1000000000);
        item.WatchAdsToPay = e.Bool("WatchAdsToPay", item.WatchAdsToPay);
        data.shopItems.push_back(std::move(item));
    }
    return data;
}

void ShopController::OnCreate() {
    // Cells reach the controller through Instance(), so it is claimed at creation, ahead of the
    // cells made in OnStart.
    ClaimInstance(this);
}

void ShopController::OnStart() {
    InitializeShopData();
}

void ShopController::InitializeShopData() {
    // The flag is set before any early return below, so a second call adds no duplicate cells,
    // even if the first one found no prefab or holder.
    if (initialized_) return;
    initialized_ = true;
    m_shopData = m_shopData.Clone();
    if (!m_shopItemPrefab || !m_shopItemHolder) return;  // a catalogue without a screen (tests)
    for (const ShopItemData& entry : m_shopData.shopItems) {
        platform::GameObject* cell =
            platform::Instantiate(m_shopItemPrefab, std::nullopt, std::nullopt, &m_shopItemHolder->transform);
        if (!cell) continue;
        cell->SetActive(true);
        // Named by skin, so recorded taps can pick a cell's button.
        cell->name = "ShopCell" + entry.SkinID;
        ShopItem* item = cell->GetComponent<ShopItem>();
        if (!item) {
            // Such a cell stays in the grid but is not added to ShopItems, so UpdateShopGUI passes
            // it over.
            platform::Log::Warning("ShopController: the cell template has no ShopItem");
            continue;
        }
        item->InitializeData(entry);
        ShopItems.emplace_back(item);
    }
}

// Keeps the skins that are not owned, not yet buyable and not paid by ad. The list comes out in
// reverse: if entries 0, 2 and 5 qualify, it holds 5, 2, 0, and GetAvailableUnlockItem relies on
// that order when it takes the last element. Without a game manager nothing qualifies.
std::vector<ShopItemData> ShopController::Eligible() const {
    std::vector<ShopItemData> out;
    GameManager* gm = GameManager::Instance();
    if (!gm) return out;
    const UserData& u = gm->UserData;
    // From the last entry to the first, as the catalogue is scanned.
    const std::vector<ShopItemData> items = m_shopData.Clone().shopItems;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (!u.HasSkin(it->SkinID) && !u.CanBuySkin(it->SkinID) && !it->WatchAdsToPay) out.push_back(*it);
    return out;
}

std::optional<ShopItemData> ShopController::GetAvailableUnlockItem() const {
    std::vector<ShopItemData> e = Eligible();
    if (e.empty()) return std::nullopt;
    return e.back();  // the last match of the backward scan: the lowest index
}

std::optional<ShopItemData> ShopController::GetRamdomNotUnlockItem() const {
    std::vector<ShopItemData> e = Eligible();
    if (e.empty()) return std::nullopt;
    // With three eligible entries the call is Range(0, 3) and the index must be 0, 1 or 2, so this
    // depends on Range leaving out its upper bound. The empty list is turned away first because it
    // has no valid index.
    return e[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(e.size())))];
}

void ShopController::UpdateShopGUI() {
    for (auto& item : ShopItems)
        if (item) item->UpdateGUI();
}

// Both parts have to stop: FadeIn and FadeOut write the same alpha, and a closing slide left
// running would hide a reopened panel when it completes.
void ShopController::StopTransitions() {
    if (fade_) StopSequence(fade_);
    fade_ = {};
    if (shopHolder) platform::KillTweens(shopHolder->gameObject);
}

void ShopController::OpenShop() {
    PlayClick();
    // The record may have changed while the shop was closed, for example through a skin made
    // buyable by the meter, so the cells are repainted before they are seen.
    UpdateShopGUI();
    StopTransitions();
    // ShopHolder is the canvas group and shopHolder the rect transform; the two fields differ only
    // in the case of one letter.
    if (ShopHolder) ShopHolder->gameObject->SetActive(true);
    // From alpha 0 this takes about 0.67 s at 1.5 per second, slightly less than the 0.75 s slide.
    fade_ = StartSequence(FadeIn());
    if (shopHolder) platform::DOAnchorPos(*shopHolder, {0.0f, -118.0f}, 0.75f).Ease(easeType);
}

void ShopController::CloseShop() {
    PlayClick();
    StopTransitions();
    fade_ = StartSequence(FadeOut());
    // Without a rect to slide there is no completion callback to hide the panel, so it is hidden
    // at once and the fade is not seen.
    if (!shopHolder) {
        if (ShopHolder) ShopHolder->gameObject->SetActive(false);
        return;
    }
    // The callback keeps its own Ref instead of this, so it does not depend on the controller
    // still being there a second later. The fade, at 2.0 per second, is over after 0.5 s, well
    // before the slide ends and switches the panel off.
    platform::Ref<platform::CanvasGroup> group = ShopHolder;
    platform::DOAnchorPos(*shopHolder, {0.0f, 2000.0f}, 1.0f).Ease(easeType).OnComplete([group] {
        if (group) group->gameObject->SetActive(false);
    });
}

// The fades run at the end of each frame from whatever alpha the panel has.
platform::Sequence ShopController::FadeIn() {
    while (ShopHolder && ShopHolder->alpha < 1.0f) {
        co_await platform::EndOfFrame();
        // The panel may have gone during the wait, so the Ref is tested again before it is used.
        if (!ShopHolder) co_return;
        ShopHolder->alpha = std::min(1.0f, ShopHolder->alpha + 1.5f * platform::Time::deltaTime);
    }
}

platform::Sequence ShopController::FadeOut() {
    while (ShopHolder && ShopHolder->alpha > 0.0f) {
        co_await platform::EndOfFrame();
        if (!ShopHolder) co_return;
        // Clamped so the loop ends on exactly 0: from alpha 0.02, a frame of 0.016 s would
        // otherwise give -0.012.
        ShopHolder->alpha = std::max(0.0f, ShopHolder->alpha - 2.0f * platform::Time::deltaTime);
    }
}

// ---- ShopItem ----

void ShopItem::OnCreate() {
    // The flag prevents a second listener, which would make one press run OnClickButton twice.
    if (m_btnBuy && !listening_) {
        listening_ = true;
        platform::Ref<ShopItem> self(this);
        m_btnBuy->AddListener([self] {
            if (self) self->OnClickButton();
        });
    }
}

void ShopItem::InitializeData(const ShopItemData& itemData) {
    if (m_btnBuy) m_btnBuy->gameObject->name = "BuyButton" + itemData.SkinID;
    SettingShop(itemData);
}

// Paints the locked look first, then lets ad, buyable, owned and equipped overwrite it in that
// order, so the last state that holds wins. A buyable skin priced 500 reads "500", then "USE" once
// owned and "ACTIVE" once worn. OnClickButton tests the same states from equipped downwards;
// change both together, or the caption and the press will disagree.
void ShopItem::SettingShop(const ShopItemData& itemData) {
    // UpdateGUI passes m_currentData itself, so itemData and the field can be the same object
    // here.
    m_currentData = itemData;
    GameManager* gm = GameManager::Instance();
    // Without a game manager all three flags are false and the cell keeps its locked or ad look.
    const bool buyable = gm && gm->UserData.CanBuySkin(itemData.SkinID);
    const bool owned = gm && gm->UserData.HasSkin(itemData.SkinID);
    const bool equipped = gm && gm->UserData.SkinInUse == itemData.SkinID;
    platform::Image* cellImage = gameObject->GetComponent<platform::Image>();
    platform::Image* buttonImage = m_btnBuy ? m_btnBuy->gameObject->GetComponent<platform::Image>() : nullptr;
    auto caption = [&](const std::string& t) {
        if (m_btnBuyText) m_btnBuyText->text = t;
    };
    auto iconColour = [&](platform::Color c) {
        if (m_imgIcon) m_imgIcon->color = c;
    };
    auto showCoin = [&](bool on) {
        if (m_imgCoin) m_imgCoin->gameObject->SetActive(on);
    };
    auto material = [&](const std::string& m) {
        iconMaterial_ = m;
        // An empty material name means normal colours; any other name turns the icon grey.
        if (m_imgIcon) m_imgIcon->grey = !m.empty();
    };

    if (m_imgIcon) m_imgIcon->sprite = itemData.IconSprite;
    caption("???");
    iconColour({0.0f, 0.0f, 0.0f, 1.0f});
    showCoin(false);
    material(GrayScaleMaterial);
    if (itemData.WatchAdsToPay) {
        if (m_imgCoin) {
            m_imgCoin->sprite = watchAdsImage;
            m_imgCoin->SetNativeSize();
        }
        showCoin(true);
        caption("FREE");
        iconColour(platform::Color::White());
    }
    // The icon colour is lit, but the material set above stays until the skin is owned.
    if (buyable) {
        caption(std::to_string(itemData.Price));
        iconColour(platform::Color::White());
        showCoin(true);
    }
    if (owned) {
        caption("USE");
        if (buttonImage) buttonImage->color = kYellow;
        iconColour(platform::Color::White());
        // This also takes the green off a cell whose skin was worn until another one was chosen.
        if (cellImage) cellImage->color = platform::Color::White();
        showCoin(false);
        material("");
    }
    if (equipped) {
        iconColour(platform::Color::White());
        if (cellImage) cellImage->color = kGreen;
        caption("ACTIVE");
        if (buttonImage) buttonImage->color = kGreen;
        showCoin(false);
        material("");
    }
}

void ShopItem::OnClickButton() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const std::string id = m_currentData.SkinID;
    ShopController* shop = ShopController::Instance();
    UIController* ui = UIController::Instance();
    if (gm->UserData.SkinInUse == id) {
        PlayClick();
    } else if (gm->UserData.HasSkin(id)) {
        gm->ChangeSkin(id);
        gm->QuickSave();
        // Listeners are told after the record has been changed and saved, so they read the new
        // skin from it.
        GameManager::OnChangeSkin.Invoke(id);
        if (shop) shop->UpdateShopGUI();
        PlayClick();
    } else if (gm->UserData.CanBuySkin(id)) {
        // Having exactly the price is enough: 500 coins buy a skin at 500 and leave 0.
        if (gm->UserData.Money >= m_currentData.Price) {
            // The skin is owned before the coins go, so the save that spends
            // them already holds it: a kill between two writes never leaves
            // the coins spent and the skin not bought.
            gm->AddSkin(id);
            gm->AddMoney(-m_currentData.Price);
            OnSuccessBuyItem(id);
            if (shop) shop->UpdateShopGUI();
            if (ui) ui->LoadPlayerMoneyData();
        } else {
            if (ui) ui->ShowNoCoinText();
            PlayClick();
        }
    } else if (m_currentData.WatchAdsToPay) {
        if (AdsController* ads = AdsController::Instance()) {
            // The ad finishes some time later, when the cell may be gone, so the callback holds a
            // Ref and tests it.
            platform::Ref<ShopItem> self(this);
            ads->ShowRewardedAd(
                [self] {
                    if (self) self->OnSuccessBuyItemByAds();
                },
                nullptr, "Reward Skin By Ads");
        }
    }
    // A locked skin: nothing, not even a sound.
}

// Shared by both ways of paying. The coin path has already called AddSkin, but on the ad path this
// call is the one that grants the skin. The skin is put on at once, and the save comes before
// listeners are told.
void ShopItem::OnSuccessBuyItem(const std::string& skinID) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    gm->AddSkin(skinID);
    gm->ChangeSkin(skinID);
    if (SFXManager* sfx = SFXManager::Instance()) sfx->PlayOneTime(sfx->buySuccessful);
    gm->QuickSave();
    GameManager::OnChangeSkin.Invoke(skinID);
}

// OnSuccessBuyItem repaints nothing, so the grid and the coin display are refreshed here, as
// OnClickButton does after a coin purchase.
void ShopItem::OnSuccessBuyItemByAds() {
    OnSuccessBuyItem(m_currentData.SkinID);
    if (ShopController* shop = ShopController::Instance()) shop->UpdateShopGUI();
    if (UIController* ui = UIController::Instance()) ui->LoadPlayerMoneyData();
}

LR_REGISTER(ShopItem, f("m_imgIcon", &ShopItem::m_imgIcon); f("m_imgCoin", &ShopItem::m_imgCoin);
            f("m_btnBuy", &ShopItem::m_btnBuy); f("m_btnBuyText", &ShopItem::m_btnBuyText);
            f("GrayScaleMaterial", &ShopItem::GrayScaleMaterial);
            f("watchAdsImage", &ShopItem::watchAdsImage);
            f.Method("OnClickButton", &ShopItem::OnClickButton);)

LR_REGISTER(ShopController, f("m_shopItemPrefab", &ShopController::m_shopItemPrefab);
            f("m_shopItemHolder", &ShopController::m_shopItemHolder);
            f("shopScrollView", &ShopController::shopScrollView);
            f("ShopHolder", &ShopController::ShopHolder); f("shopHolder", &ShopController::shopHolder);
            f("easeType", &ShopController::easeType); f.Method("OpenShop", &ShopController::OpenShop);
            f.Method("CloseShop", &ShopController::CloseShop);
            f.Method("UpdateShopGUI", &ShopController::UpdateShopGUI);
            f.Custom("shopData", [](ShopController& c, const nlohmann::json& j, platform::LoadContext& ctx) {
                // The name is read first because Load builds the file name from it: "shop" becomes
                // "shop.json".
                platform::FieldReader<std::string>::Read(j, c.shopData, ctx);
                try {
                    c.m_shopData = ShopData::Load(c.shopData);
                } catch (const platform::TemplateError& e) {
                    // A bad catalogue is reported through the load context with the message Load
                    // gave it, instead of letting the exception out of the field reader.
                    ctx.Fail(e.what());
                }
            });)
