// The player's body from the shipped template: falling when the pin under it
// goes, landing on the ground, re-anchoring the hands.
#include "ArmFixture.h"
#include "arm/PlayerBodyController.h"
#include "characters/PlayerAnim.h"
#include "platform/Layers.h"
#include "platform/templates/Template.h"

using armtest::ArmWorld;

namespace {

// The hands and body come from the template with their references already set, unlike those made
// by Hand(). SetUp puts nothing under the body, so a test that runs for long must add its own
// floor.
class PlayerBody : public ArmWorld {
  protected:
    platform::GameObject* player = nullptr;
    platform::GameObject* body = nullptr;
    platform::GameObject* handHolder = nullptr;
    PlayerController* red = nullptr;

    void SetUp() override {
        player = platform::Instantiate(platform::Template::Load("templates/player"));
        body = scene().FindByName("Body");
        handHolder = scene().FindByName("HandHolder");
        red = scene().FindByName("RedHand")->GetComponent<PlayerController>();
    }
    // The body's lower edge lies 0.8 below its position: at the template's y of -6.68 it is at
    // -7.48, just above a pin whose top is at -7.5.
    float BodyBottom() const { return body->transform.Position().y - 0.8f; }
    static int Layer(const char* name) { return platform::Layers::Require(name); }
};

TEST_F(PlayerBody, PulledPinDropsTheBodyAndTheHandsReturnAfterLanding) {
    // The template stands the body at y -6.68; a pin just under it, the ground far below.
    auto* pin = Box(-1, -7.9f, 1, -7.5f, Layer("Pin"), "Pin");
    Box(-5, -12, 5, -11, Layer("Ground"), "Ground");
    engine->RunFor(1.0f);
    ASSERT_NEAR(BodyBottom(), -7.5f, 0.05f);
    EXPECT_TRUE(handHolder->ActiveSelf());
    // Taken before the fall, so that the hands can be checked against the same offset from the
    // body's new position.
    const glm::vec2 offset = red->offset;

    log.Clear();
    pin->SetActive(false);  // the pin slides away
    // Two frames give the loss of the pin time to reach the body before the hands are checked.
    engine->Frame(1.0f / 60.0f);
    engine->Frame(1.0f / 60.0f);
    EXPECT_FALSE(handHolder->ActiveSelf());
    auto* anim = player->GetComponentInChildren<PlayerAnim>(true);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->currentAnim, "jump");

    engine->RunFor(1.5f);  // falls about 3.5 units and lands
    EXPECT_TRUE(log.Contains("Ground"));
    EXPECT_NEAR(BodyBottom(), -11.0f, 0.05f);
    // The hands come back some time after the landing, so this extra wait is needed before they
    // are checked.
    engine->RunFor(0.8f);
    EXPECT_TRUE(handHolder->ActiveSelf());
    glm::vec2 bodyPos{body->transform.Position().x, body->transform.Position().y};
    // Both the rest position and the hand itself must have moved down with the body; if only one
    // had, the arm would start out stretched.
    EXPECT_NEAR(red->originalPoint.y, bodyPos.y + offset.y, 1e-4f);
    EXPECT_NEAR(red->HandPosition().y, bodyPos.y + offset.y, 1e-4f);
    EXPECT_TRUE(red->isOriginPos);
}

TEST_F(PlayerBody, KilledMonsterIsHarmlessAndALiveOneCatches) {
    auto* moggo = Box(-0.3f, -7.0f, 0.3f, -6.4f, Layer("Moggo"), "Moggo");
    gc().isMoggoDead = true;
    auto* bodyCtl = body->GetComponent<PlayerBodyController>();
    platform::Contact2D contact;
    contact.collider = moggo->GetComponent<platform::Collider2D>();
    // The same contact is delivered twice and only isMoggoDead differs, so the flag alone decides
    // the outcome.
    bodyCtl->OnContactBegin(contact);
    EXPECT_FALSE(gc().triggerWithMonster);
    gc().isMoggoDead = false;
    bodyCtl->OnContactBegin(contact);
    EXPECT_TRUE(gc().triggerWithMonster);
    EXPECT_FALSE(handHolder->ActiveSelf());
}

TEST_F(PlayerBody, AnElectrifiedItemShocksTheBodyAndStopsIt) {
    engine->RunFor(0.2f);
    auto* item = Box(-0.3f, -7.0f, 0.3f, -6.4f, 0, "Bad Item");
    auto* bodyCtl = body->GetComponent<PlayerBodyController>();
    bodyCtl->OnTriggerBegin(*item->GetComponent<platform::Collider2D>());
    EXPECT_TRUE(gc().isLevelFalse);
    EXPECT_FALSE(handHolder->ActiveSelf());
    EXPECT_EQ(player->GetComponentInChildren<PlayerAnim>(true)->currentAnim, "electric-shock");
    // A static body no longer falls, which matters here because nothing stands under it.
    EXPECT_EQ(body->GetComponent<platform::Rigidbody2D>()->BodyType(), platform::RigidbodyType2D::Static);
}

TEST_F(PlayerBody, SmallBodyComponentLandsIdlesAndJumps) {
    platform::GameObject* o = scene().CreateObject("SmallBody");
    // Switched off while it is put together, so that playerAnim and redHand are set before the
    // components become active.
    o->SetActive(false);
    auto* ver2 = o->AddComponent<PlayerController_ver2>();
    auto* anim = o->AddComponent<PlayerAnim>();
    ver2->playerAnim = anim;
    ver2->redHand = red;
    o->SetActive(true);
    auto* ground = Box(-5, -12, 5, -11, Layer("Ground"), "Ground");
    auto* pin = Box(-1, -7.9f, 1, -7.5f, Layer("Pin"), "Pin");
    platform::Contact2D onGround;
    onGround.collider = ground->GetComponent<platform::Collider2D>();
    ver2->OnContactBegin(onGround);
    EXPECT_EQ(anim->currentAnim, "on ground");
    // The landing animation still shows after 0.45 s and has given way to the idle one after 0.55
    // s, so the change falls at about half a second.
    engine->RunFor(0.45f);
    EXPECT_EQ(anim->currentAnim, "on ground");
    engine->RunFor(0.1f);
    EXPECT_EQ(anim->currentAnim, "idle-fear");
    platform::Contact2D offPin;
    offPin.collider = pin->GetComponent<platform::Collider2D>();
    // Losing contact with the pin is what starts the jump; the pin itself need not move.
    ver2->OnContactEnd(offPin);
    EXPECT_EQ(anim->currentAnim, "jump");
}

TEST_F(PlayerBody, SwitchesOffTheHandLayersAgainstThePlayerByName) {
    using platform::Physics2D;
    // The fixture sets up no ignored pairs itself; they come from loading the player. The pair
    // with Obstacle is the counter-check: hands must still be stopped by walls.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(Layer("Hand"), Layer("Player")));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(Layer("HandItem"), Layer("Player")));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(Layer("Hand"), Layer("Obstacle")));
}

TEST(PlayerBodyLayers, ALayerNameMissingFromLayersJsonFailsTheLoad) {
    platform::Engine engine;
    // The number has to be fetched while the name still exists, as it is needed to put the name
    // back.
    const int hand = platform::Layers::Require("Hand");
    platform::Layers::SetName(hand, "");
    // A template kept from an earlier test could be returned without looking up its layers again,
    // and the error would not appear.
    platform::Template::ClearCache();
    try {
        platform::Template::Load("templates/player");
        ADD_FAILURE() << "the player loaded without a \"Hand\" layer";
    } catch (const platform::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("needs the layer \"Hand\", which layers.json does not name"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_THROW(platform::Layers::Require("Hand"), platform::DataError);
    // Names and cached templates are reached through static calls and not through this engine, so
    // both are put right for the tests that follow.
    platform::Layers::SetName(hand, "Hand");
    platform::Template::ClearCache();
}

}  // namespace
