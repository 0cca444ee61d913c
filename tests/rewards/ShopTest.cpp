// The skin shop: each cell's caption and colours from the record, buying at
// the price and one coin short, the reward-ad skin, equipping, and a close
// interrupted by an open.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "../economy/EconomyTestSupport.h"
#include "rewards/ShopController.h"
#include "ui/HomeController.h"
#include "ui/UIController.h"

namespace {

// Presses the cells of an open skin shop in a live game scene and compares captions, colours,
// coins and ownership with the player record and its saved copy. SetUp opens the shop and gives it
// a second to arrive; the tests then reach a cell by its skin ID and click it, which also steps
// one frame. A test that changes skins through the game manager calls UpdateShopGUI before it
// reads a caption. Tests that listen to a game manager event remove their handler again, because
// it refers to their local variables.
class Shop : public testing_support::GameSceneTest {
  protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Frames(2);
        shop = ShopController::Instance();
        ASSERT_NE(shop, nullptr);
        // One cell for each catalogue entry is what lets the tests find a cell for any skin they
        // read from the catalogue. A failed assertion in SetUp skips the test body.
        ASSERT_EQ(shop->ShopItems.size(), shop->m_shopData.shopItems.size());
        shop->OpenShop();
        Frames(60);
    }
    // Matches the data the cell holds, not its position, so the catalogue's order does not matter.
    // An unknown skin is recorded as a failure and gives null.
    ShopItem* Cell(const std::string& skin) {
        for (auto& item : shop->ShopItems)
            if (item && item->m_currentData.SkinID == skin) return item.Get();
        ADD_FAILURE() << "no cell for skin " << skin;
        return nullptr;
    }
    std::string Caption(const std::string& skin) { return Cell(skin)->m_btnBuyText->text; }
    platform::Color ButtonColour(const std::string& skin) {
        return Cell(skin)->m_btnBuy->gameObject->GetComponent<platform::Image>()->color;
    }
    void Click(const std::string& skin) {
        Cell(skin)->m_btnBuy->Click();
        Frames(1);
    }

    ShopController* shop = nullptr;
};

TEST_F(Shop, AFreshRecordShowsTheEquippedSkinTheAdSkinsAndSilhouettes) {
    for (const ShopItemData& e : shop->m_shopData.shopItems) {
        ShopItem* c = Cell(e.SkinID);
        if (e.SkinID == "1") {
            EXPECT_EQ(Caption(e.SkinID), "ACTIVE");
            EXPECT_EQ(ButtonColour(e.SkinID), (platform::Color{0, 1, 0, 1}));
            EXPECT_FALSE(c->m_imgIcon->grey);
        } else if (e.WatchAdsToPay) {
            EXPECT_EQ(Caption(e.SkinID), "FREE");
            EXPECT_TRUE(c->m_imgCoin->gameObject->ActiveSelf());
            EXPECT_EQ(c->m_imgCoin->sprite, c->watchAdsImage);
            EXPECT_TRUE(c->m_imgIcon->grey) << "ad skins show a grey icon";
        } else {
            EXPECT_EQ(Caption(e.SkinID), "???") << e.SkinID;
            EXPECT_EQ(c->m_imgIcon->color, (platform::Color{0, 0, 0, 1})) << "a black silhouette";
            EXPECT_FALSE(c->m_imgCoin->gameObject->ActiveSelf());
        }
    }
}

TEST_F(Shop, BuyingAtExactlyThePriceEquipsAndOneCoinShortChangesNothing) {
    gm->AddBuyableSkin("2");
    shop->UpdateShopGUI();
    const int price = Cell("2")->m_currentData.Price;
    EXPECT_EQ(Caption("2"), std::to_string(price));
    std::vector<std::string> changes;
    auto token = GameManager::OnChangeSkin.Add([&](const std::string& id) { changes.push_back(id); });

    // Adds the difference, so the total lands one coin under the price whatever was held before:
    // at a price of 500 with 20 coins, 479 are added and 499 result.
    gm->AddMoney(price - 1 - gm->UserData.Money);
    Click("2");
    EXPECT_EQ(gm->UserData.Money, price - 1);
    EXPECT_FALSE(gm->UserData.HasSkin("2"));
    EXPECT_TRUE(UIController::Instance()->noCoinText->gameObject->ActiveSelf()) << "the no-coins notice";
    EXPECT_TRUE(changes.empty());

    // The one missing coin brings the total to exactly the price, which must be enough and leave
    // 0.
    gm->AddMoney(1);
    Click("2");
    EXPECT_EQ(gm->UserData.Money, 0);
    EXPECT_EQ(gm->UserData.SkinInUse, "2");
    EXPECT_EQ(Caption("2"), "ACTIVE");
    EXPECT_EQ(Caption("1"), "USE");
    EXPECT_EQ(ButtonColour("1"), (platform::Color{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}));
    // A single entry shows that the refused click announced nothing and the purchase announced the
    // skin once.
    EXPECT_EQ(changes, std::vector<std::string>{"2"});
    EXPECT_EQ(UIController::Instance()->moneyText->text, "0");
    const UserData saved = Saved();
    EXPECT_EQ(saved.Money, 0);
    EXPECT_EQ(saved.SkinInUse, "2");
    EXPECT_TRUE(saved.HasSkin("2"));
    GameManager::OnChangeSkin.Remove(token);
}

TEST_F(Shop, TheSaveThatSpendsTheCoinsAlreadyOwnsTheSkin) {
    gm->AddBuyableSkin("2");
    shop->UpdateShopGUI();
    // Done before the handler is added, so that the event caught below comes from the purchase and
    // not from this top-up.
    gm->AddMoney(Cell("2")->m_currentData.Price - gm->UserData.Money);
    // What a kill right after the coins are taken would leave on disk.
    std::optional<UserData> atSpend;
    // Reads the save from inside the money event, at the moment the coins go. The optional stays
    // empty if the event never comes, which the assertion after the click tells apart from a wrong
    // save.
    auto token = GameManager::OnMoneyChanged.Add([&](int) { atSpend = Saved(); });
    Click("2");
    // Removed before the assertion, because a failed one returns from the test and would leave a
    // handler pointing at a dead local.
    GameManager::OnMoneyChanged.Remove(token);
    ASSERT_TRUE(atSpend);
    EXPECT_EQ(atSpend->Money, 0);
    EXPECT_TRUE(atSpend->HasSkin("2"));
}

TEST_F(Shop, EquippingAnOwnedSkinReskinsTheHomeCharacterAndTheEquippedCellOnlyClicks) {
    gm->AddSkin("3");
    shop->UpdateShopGUI();
    EXPECT_EQ(Caption("3"), "USE");
    Click("3");
    EXPECT_EQ(gm->UserData.SkinInUse, "3");
    EXPECT_EQ(Saved().SkinInUse, "3");
    auto* home = scene().FindFirst<HomeController>(true);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->HomePlayer->skin, "3");
    const int money = gm->UserData.Money;
    Click("3");
    EXPECT_EQ(gm->UserData.SkinInUse, "3");
    EXPECT_EQ(gm->UserData.Money, money);
    Click("5");  // locked: nothing at all
    EXPECT_FALSE(gm->UserData.HasSkin("5"));
}

TEST_F(Shop, AnAdSkinIsOwnedOnlyAfterAWatchedAdAndCostsNoCoins) {
    std::string adSkin;
    for (const auto& e : shop->m_shopData.shopItems)
        if (e.WatchAdsToPay) adSkin = e.SkinID;
    ASSERT_FALSE(adSkin.empty());
    ReadyRewarded();
    Frames(1);
    // Gives the record some coins, so that an unchanged 100 at the end proves the ad skin was not
    // charged for.
    gm->AddMoney(100);
    Click(adSkin);
    fakes.ads->Watch(false);  // closed early
    Frames(2);
    EXPECT_FALSE(gm->UserData.HasSkin(adSkin));
    // The ad closed early has been used up, so another must load before the second click can show
    // one.
    fakes.ads->LoadSucceeds(platform::AdFormat::Rewarded);
    Frames(1);
    Click(adSkin);
    fakes.ads->Watch(true);
    Frames(2);
    EXPECT_TRUE(gm->UserData.HasSkin(adSkin));
    EXPECT_EQ(gm->UserData.SkinInUse, adSkin);
    EXPECT_EQ(gm->UserData.Money, 100);
    EXPECT_EQ(Caption(adSkin), "ACTIVE");
}

TEST_F(Shop, OpeningDuringTheCloseSlideLeavesThePanelOpen) {
    shop->CloseShop();
    // A third of a second into the close, which is finished within 90 frames. The 120 frames after
    // reopening outlast it, so a leftover end step would have hidden the panel by then.
    Frames(20);
    shop->OpenShop();
    Frames(120);
    EXPECT_TRUE(shop->IsOpen()) << "the close's end does not hide the panel it no longer owns";
    EXPECT_FLOAT_EQ(shop->ShopHolder->alpha, 1.0f);
    EXPECT_EQ(shop->shopHolder->anchoredPosition, glm::vec2(0.0f, -118.0f));
    shop->CloseShop();
    Frames(90);
    EXPECT_FALSE(shop->IsOpen());
}

TEST_F(Shop, TheRandomLockedSkinCanBeAnyEligibleOneAndNoneWhenNothingIsLeft) {
    std::set<std::string> eligible;
    for (const auto& e : shop->m_shopData.shopItems)
        if (!e.WatchAdsToPay && !gm->UserData.HasSkin(e.SkinID)) eligible.insert(e.SkinID);
    std::set<std::string> drawn;
    // Enough draws to make a missed entry practically impossible: with five eligible skins drawn
    // evenly, the chance of never seeing a given one is 0.8 to the power 400, about 1e-39.
    for (int i = 0; i < 400; ++i) drawn.insert(shop->GetRamdomNotUnlockItem()->SkinID);
    EXPECT_EQ(drawn, eligible) << "the first and the last eligible entries come up too";
    // Owning every eligible skin empties the pool, and both lookups must then answer with an empty
    // optional instead of some entry.
    for (const auto& id : eligible) gm->AddSkin(id);
    EXPECT_FALSE(shop->GetRamdomNotUnlockItem().has_value());
    EXPECT_FALSE(shop->GetAvailableUnlockItem().has_value());
}

}  // namespace
