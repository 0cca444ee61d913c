/*
 * Tests how a coin reward reaches the counter and how a coin in the level is picked up. A reward
 * is kept in two places: the game manager credits and saves the full amount at once, while the
 * coin manager holds the same amount back from the shown balance until its coins land. The fixture
 * turns each money event into a change of the shown balance, so a test can compare the exact
 * steps. The order is hold, credit, then AddCoins.
 */
#include <vector>

#include "EconomyTestSupport.h"
#include "core/LevelController.h"
#include "economy/CoinController.h"
#include "economy/CoinManager.h"
#include "ui/SFXManager.h"

using testing_support::GameSceneTest;

namespace {

// A coin manager with a pool of `pool` coins at the top of the screen.
class CoinTest : public GameSceneTest {
  protected:
    // The pool size is spliced into the template text. The icon is a sibling of the manager and
    // serves as the flight target, so tests destroy or hide the manager's parent to take both
    // together.
    CoinManager* MakeManager(int pool) {
        auto t = platform::Template::FromJson("coin-manager.json",
                                              nlohmann::json::parse(R"({
            "name": "Coins", "children": [
              {"id": "icon", "name": "Icon", "position": [-3, 8, 0]},
              {"id": "m", "name": "Manager", "components": [{"type": "CoinManager",
                 "animatedCoinPrefab": "#prefabs/AnimatedCoin", "target": "@icon", "maxCoins": )" +
                                                                    std::to_string(pool) + R"(,
                 "minAnimDuration": 0.4, "maxAnimDuration": 0.8, "easeType": "InBack", "spread": 1.0}]}]})"));
        return platform::Instantiate(t)->GetComponentInChildren<CoinManager>();
    }
    // What the counter shows, each time it changes.
    void SetUp() override {
        // The base set-up has to run first. The listener records every event, even one that leaves
        // the shown balance as it was, which then adds a step of 0.
        GameSceneTest::SetUp();
        token_ = GameManager::OnMoneyChanged.Add([this](int money) {
            const int shown = CoinManager::ShownBalance(money);
            steps.push_back(shown - last_);
            last_ = shown;
        });
    }
    void TearDown() override {
        // The event is static and the listener captures this fixture, so it must be removed before
        // the fixture is destroyed.
        GameManager::OnMoneyChanged.Remove(token_);
        GameSceneTest::TearDown();
    }
    // A reward decided now: credited (and saved) at once, held back on the counter.
    void Credit(CoinManager* m, int coins) {
        // The hold comes first so that an event raised by the credit already sees the amount held
        // back. The other way round, the counter would jump to the full sum before any coin flew.
        m->Hold(coins);
        gm->CreditReward(coins);
    }
    std::vector<int> steps;

  private:
    platform::Event<int>::Token token_ = 0;
    int last_ = 0;
};

// The coins only show a credited payout: the counter counts it in as they
// land, and a pool smaller than the payout shows the rest at once.
TEST_F(CoinTest, TheCoinsShowACreditedPayoutInFlyingSharesAndAnAtOnceRest) {
    struct Case {
        int numCoin, pool;
        int flying, atOnce, share;
    };
    // Ten coins are asked for, and the pool limits how many fly. Each carries numCoin / 10 rounded
    // down, and what the flying coins do not carry shows at once. 155 gives shares of 15 and a
    // rest of 5. 200 with a pool of 6 gives 6 * 20 = 120 in the air and 80 at once.
    for (Case c : {Case{200, 20, 10, 0, 20}, Case{155, 20, 10, 5, 15}, Case{5, 20, 10, 5, 0},
                   Case{200, 6, 6, 80, 20}}) {
        SCOPED_TRACE(std::to_string(c.numCoin) + " with a pool of " + std::to_string(c.pool));
        CoinManager* m = MakeManager(c.pool);
        const int before = gm->UserData.Money;
        Credit(m, c.numCoin);
        EXPECT_EQ(Saved().Money, before + c.numCoin) << "in the file before a coin flies";
        // Cleared after the credit, so that only the steps made by AddCoins and the landings are
        // compared.
        steps.clear();
        const int savesBefore = gm->saveCount;
        m->AddCoins({2, -3, 0}, 10, c.numCoin);
        EXPECT_EQ(m->CoinsInFlight(), c.flying);
        EXPECT_EQ(m->PooledCoins(), static_cast<size_t>(c.pool - c.flying));

        Frames(60);  // every flight lasts at most 0.8 s
        std::vector<int> expected;
        // The rest is shown before the first landing. For 5 coins the share is 0, and the landings
        // must then raise no money event, since even an unchanged balance would be recorded as a
        // step.
        if (c.atOnce) expected.push_back(c.atOnce);
        if (c.share) expected.insert(expected.end(), c.flying, c.share);
        EXPECT_EQ(steps, expected);
        EXPECT_EQ(m->Held(), 0);
        EXPECT_EQ(CoinManager::ShownBalance(gm->UserData.Money), gm->UserData.Money);
        EXPECT_EQ(gm->saveCount, savesBefore) << "flying coins write nothing";
        EXPECT_EQ(m->collectDoneTriggers, c.flying);
        EXPECT_EQ(m->PooledCoins(), static_cast<size_t>(c.pool));
        int landed = 0;
        // Landed coins go back to the pool inactive but keep the place where they landed. Counting
        // those at the target therefore tells the coins that flew from the ones never used.
        for (auto* coin : m->gameObject->transform.Children()) {
            EXPECT_FALSE(coin->gameObject->ActiveSelf());
            if (glm::distance(coin->Position(), m->targetPosition) < 1e-4f) ++landed;
        }
        EXPECT_EQ(landed, c.flying);
        scene().Destroy(m->gameObject->transform.Parent()->gameObject);
        Frames(1);
    }
}

// Flights go on while the counter is hidden; coins that never fly (the
// screen was left) show at once, those in the air still land; a manager
// destroyed with coins in the air takes nothing with it.
TEST_F(CoinTest, HeldCoinsShowWhenReleasedAndADestroyedManagerLosesNothing) {
    CoinManager* m = MakeManager(10);
    Credit(m, 100);
    m->AddCoins({0, 0, 0}, 10, 100);
    // Hiding the parent also deactivates the manager, and the flights must still finish and
    // release what was held.
    m->gameObject->transform.Parent()->gameObject->SetActive(false);
    Frames(60);
    m->gameObject->transform.Parent()->gameObject->SetActive(true);
    EXPECT_EQ(m->Held(), 0);

    Credit(m, 300);
    // The money is 400 by now, but the 300 just credited are held and no coins were sent for them,
    // so 100 is shown.
    EXPECT_EQ(CoinManager::ShownBalance(gm->UserData.Money), 100);
    m->ReleaseHeld();
    EXPECT_EQ(CoinManager::ShownBalance(gm->UserData.Money), 400);

    Credit(m, 100);
    m->AddCoins({0, 0, 0}, 10, 100);
    // Three frames are 0.05 s, far less than the shortest flight of 0.4 s, so all ten coins are
    // still in the air when the release is asked for.
    Frames(3);
    m->ReleaseHeld();
    EXPECT_EQ(m->Held(), 100) << "coins in the air land first";
    scene().Destroy(m->gameObject->transform.Parent()->gameObject);
    Frames(60);
    // The three credits of 100, 300 and 100 were added when they were made, so destroying the
    // manager in mid-flight cannot change the sum.
    EXPECT_EQ(gm->UserData.Money, 500);
    EXPECT_EQ(Saved().Money, 500);
}

TEST_F(CoinTest, APickUpCountsOnceForHandsOnly) {
    auto coinTemplate = platform::Template::Load("prefabs/Coin");
    platform::GameObject* coin = platform::Instantiate(coinTemplate, glm::vec3(1, 2, 0));
    // The Ref turns false when the object is destroyed, so the test can ask whether the coin is
    // gone without touching a dead pointer.
    platform::Ref<platform::GameObject> coinRef(coin);
    auto* c = coin->GetComponent<CoinController>();
    platform::GameObject* other = scene().CreateObject("Pin");
    other->tag = "Pin";
    platform::GameObject* red = scene().CreateObject("Red");
    red->tag = "Red Hand";
    platform::GameObject* blue = scene().CreateObject("Blue");
    blue->tag = "Blue Hand";
    LevelController* level = LevelController::Instance();
    level->CoinInLevel = 0;
    SFXManager::Instance()->playedLog.clear();

    c->OnHandTouch(*other);
    EXPECT_FALSE(c->collectDone);
    EXPECT_EQ(level->CoinInLevel, 0);
    // Both hands in the same step.
    c->OnHandTouch(*blue);
    // The first hand has already collected the coin, so the second adds nothing: the level gets 50
    // and not 100, with one sound and one text.
    c->OnHandTouch(*red);
    EXPECT_EQ(level->CoinInLevel, 50);
    EXPECT_EQ(c->animationName, "pick");
    EXPECT_FALSE(c->loop);
    EXPECT_EQ(SFXManager::Instance()->playedLog, std::vector<std::string>{"collectCoin"});
    auto effects = scene().FindAll<CoinTextEffect>();
    ASSERT_EQ(effects.size(), 1u);
    platform::Ref<platform::GameObject> number(effects[0]->gameObject);
    EXPECT_EQ(effects[0]->coinValueText->text, "+50");
    EXPECT_LT(glm::distance(number->transform.Position(), glm::vec3(1, 2, 0)), 1e-5f);

    // At 60 frames a second the three waits end 33, 63 and 93 frames after the pick-up, each 0.05
    // s past the moment it checks.
    Frames(33);  // 0.55 s
    EXPECT_TRUE(coinRef);
    EXPECT_FLOAT_EQ(effects[0]->coinValueText->gameObject->transform.LocalScale().x, 1.25f);
    Frames(30);  // 1.05 s
    EXPECT_FALSE(coinRef) << "the coin goes a second after the pick-up";
    // The text must outlive the coin that made it, so it cannot be destroyed along with it.
    EXPECT_TRUE(number);
    Frames(30);  // 1.55 s
    EXPECT_FALSE(number) << "the text is gone once faded";
    EXPECT_EQ(level->CoinInLevel, 50);
}

}  // namespace
