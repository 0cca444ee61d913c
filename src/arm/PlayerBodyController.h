// The player's body: lands on the ground or a pin, falls when the pin under
// it is pulled away, dies on electrified items, thorns, the monster and
// bombs, and re-anchors the hands whenever it has moved. PlayerController_ver2
// is the smaller body with only the landing and jumping reactions.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/templates/Registry.h"

class PlayerAnim;
class PlayerController;
namespace platform {
class Rigidbody2D;
}

class PlayerBodyController : public platform::Component {
    LR_COMPONENT(PlayerBodyController)
  public:
    platform::Ref<platform::GameObject> handHolder;
    platform::Ref<PlayerController> redHand;
    platform::Ref<PlayerController> blueHand;
    platform::Ref<PlayerAnim> playerAnim;
    // The body's skeleton; its skin follows the equipped skin once the
    // skeleton runtime is wired in.
    platform::Ref<platform::GameObject> m_playerAnim;
    platform::Ref<platform::Rigidbody2D> m_PlayerRb;

    void OnCreate() override;
    void OnStart() override;
    // A press while the body lands ends the landing at once (see below).
    void Update() override;
    void OnTriggerBegin(platform::Collider2D& other) override;
    void OnContactBegin(const platform::Contact2D& contact) override;
    void OnContactEnd(const platform::Contact2D& contact) override;

    void PlayerDeadByBomb();

  private:
    // True while a landing keeps the hands hidden (the 0.75 s of PlayOnGround).
    bool isLanding = false;
    platform::Sequence PlayOnGround();
    // The end of a landing: hands re-anchored and shown, idle pose.
    void FinishLanding();
    void SwitchOffLayerPairs();
    void ShowHands(bool show);
};

class PlayerController_ver2 : public platform::Component {
    LR_COMPONENT(PlayerController_ver2)
  public:
    platform::Ref<PlayerController> redHand;
    platform::Ref<PlayerController> blueHand;
    platform::Ref<PlayerAnim> playerAnim;

    void OnContactBegin(const platform::Contact2D& contact) override;
    void OnContactEnd(const platform::Contact2D& contact) override;

  private:
    platform::Sequence PlayIdleAnim();
};
