#include "rewards/ShopController.h"

#include <nlohmann/json.hpp>
#include <set>

#include "economy/GameManager.h"
#include "platform/Files.h"
#include "platform/Random.h"

ShopData ShopData::Load(const std::string& resource) {
    const std::string file = resource + ".json";
    auto fail = [&](const std::string& where, const std::string& what) {
        throw platform::TemplateError(file + ": " + where + (where.empty() ? "" : ": ") + what);
    };
    auto text = platform::Files::ReadAll(platform::Files::AssetPath(file));
    if (!text) fail("", "cannot be read");
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        fail("", std::string("not valid JSON: ") + e.what());
    }
    if (!root.is_object() || !root.contains("shopItems") || !root["shopItems"].is_array())
        fail("", "expected {\"shopItems\": [...]}");
    ShopData data;
    std::set<std::string> seen;
    const auto& list = root["shopItems"];
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        const std::string where = "shopItems[" + std::to_string(i) + "]";
        if (!e.is_object()) fail(where, "an entry must be a JSON object");
        ShopItemData item;
        if (!e.contains("SkinID") || !e["SkinID"].is_string() || e["SkinID"].get<std::string>().empty())
            fail(where, "\"SkinID\" must be a skin id");
        item.SkinID = e["SkinID"].get<std::string>();
        if (!seen.insert(item.SkinID).second) fail(where, "skin \"" + item.SkinID + "\" is listed twice");
        if (!e.contains("IconSprite") || !e["IconSprite"].is_string())
            fail(where, "\"IconSprite\" must be a sprite name");
        item.IconSprite = e["IconSprite"].get<std::string>();
        if (!e.contains("Price") || !e["Price"].is_number_integer() || e["Price"].get<int64_t>() < 0 ||
            e["Price"].get<int64_t>() > 1000000000)
            fail(where, "\"Price\" must be a whole number of coins, 0 or more");
        item.Price = e["Price"].get<int>();
        if (e.contains("WatchAdsToPay")) {
            if (!e["WatchAdsToPay"].is_boolean()) fail(where, "\"WatchAdsToPay\" must be true or false");
            item.WatchAdsToPay = e["WatchAdsToPay"].get<bool>();
        }
        data.shopItems.push_back(std::move(item));
    }
    return data;
}

void ShopController::OnCreate() {
    ClaimInstance(this);
}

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
    return e[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(e.size())))];
}

void ShopController::UpdateShopGUI() {
    ++guiUpdates;
}

LR_REGISTER(ShopController,
            f.Custom("shopData", [](ShopController& c, const nlohmann::json& j, platform::LoadContext& ctx) {
                platform::FieldReader<std::string>::Read(j, c.shopData, ctx);
                try {
                    c.m_shopData = ShopData::Load(c.shopData);
                } catch (const platform::TemplateError& e) {
                    ctx.Fail(e.what());
                }
            });)
