// The blue monster and what lives around it: the catch of the player, its
// deaths (thorns, bombs, electrified items, stones), its fall when the pin
// under it is pulled, the doll it must not reach, and an eye that watches a
// hand.
#pragma once

#include "platform/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/templates/Template.h"

class BlueMonsterAnim;
namespace platform {
class SkeletonAnimation;
}

namespace level_objects {

// On the monster's body (tag "Moggo"): catches the player once the game has
// decided the monster touched it, and dies of what hits it.
class TriggerWithMonster : public platform::Component {
    LR_COMPONENT(TriggerWithMonster)
  public:
    platform::Ref<platform::GameObject> catchPos;
    platform::Ref<BlueMonsterAnim> blueMonsterAnim;
    platform::TemplateRef explosionEffect;
    platform::Ref<platform::SkeletonAnimation> m_moggoAnim;
    bool isTargetLevel = false;
    bool isTurnBackToCatchPlayer = false;

    void OnCreate() override;
    void LateUpdate() override;
    void OnTriggerBegin(platform::Collider2D& other) override;
    void OnContactBegin(const platform::Contact2D& contact) override;

  private:
    void ActiveMoggoCatch();
    void HitByBomb();
    void Die(bool byElectricity);
    void Explode(glm::vec2 at);
    void MakeBoxTrigger();
    platform::Sequence FadeOut();
};

// On the monster's falling body: lands on what is below once its pin is
// pulled, and stops on thorns or a bomb.
class MoggoFall : public platform::Component {
    LR_COMPONENT(MoggoFall)
  public:
    platform::Ref<BlueMonsterAnim> monsterAnim;

    // The falling body goes with the monster once its fade-out has hidden it,
    // so no invisible box is left behind.
    void LateUpdate() override;
    void OnContactBegin(const platform::Contact2D& contact) override;
    void OnContactEnd(const platform::Contact2D& contact) override;
};

// On the doll the player protects: the living monster reaching it loses the
// level; with targetOnGround, the doll landing on the floor wins it.
class VimsyTrigger : public platform::Component {
    LR_COMPONENT(VimsyTrigger)
  public:
    platform::TemplateRef explosion;
    bool targetOnGround = false;

    void OnContactBegin(const platform::Contact2D& contact) override;
    void OnTriggerBegin(platform::Collider2D& other) override;

  private:
    void Explode();
};

// On a stone: kills the monster it meets, clears electrified items, and
// holds or is held by a hand that pushes it.
class StoneFall : public platform::Component {
    LR_COMPONENT(StoneFall)
  public:
    bool isBlockLaze = false;

    void OnTriggerBegin(platform::Collider2D& other) override;
    void OnContactBegin(const platform::Contact2D& contact) override;
    void OnContactEnd(const platform::Contact2D& contact) override;

  private:
    void PlayMoggoFall();
};

// A decorative eye whose pupil sits on its rim facing a hand.
class EyeFollowPlayer : public platform::Component {
    LR_COMPONENT(EyeFollowPlayer)
  public:
    platform::Ref<platform::GameObject> playerHand, pupil;
    platform::LayerMask eye;

    void PhysicsStep() override;
};

}  // namespace level_objects
