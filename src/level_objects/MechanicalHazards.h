// The moving dangers of a chapter: saws on a path and the button that stops
// them, a stamping press, a swinging mace, bombs, a poison flame that puffs,
// and a shooter with its fireballs. Most of them only move: the harm to the
// arm comes from the arm's hazard tests through the layers they carry.
#pragma once

#include <vector>

#include "level_objects/LevelObjects.h"
#include "platform/physics/Physics.h"
#include "platform/templates/Template.h"

namespace platform {
class ParticleEffect;
}

namespace level_objects {

class SawMoveControll : public platform::Component {
    LR_COMPONENT(SawMoveControll)
  public:
    float moveSpeed = 1.0f;
    float turnAroundSpeed = 2.0f;  // degrees per frame
    std::vector<glm::vec2> pointToMove;
    bool loop = false;
    bool moveForward = false;
    bool isStopSawMove = false;
    int index = 0;

    void OnCreate() override;
    void Update() override;
};

class StopSawButton : public platform::Component {
    LR_COMPONENT(StopSawButton)
  public:
    std::vector<platform::Ref<SawMoveControll>> sawMove;
    bool isTriggerWithButton = false;

    void OnCreate() override;
    void Update() override;
    void OnTriggerBegin(platform::Collider2D& other) override;
    void OnTriggerStay(platform::Collider2D& other) override;
    void OnTriggerEnd(platform::Collider2D& other) override;
};

class StampingMachine : public platform::Component {
    LR_COMPONENT(StampingMachine)
  public:
    float speedUp = 1.0f;
    float speedDown = 10.0f;
    glm::vec2 originPos{0};
    float range = 2.0f;
    bool isLiftUp = false;

    void OnCreate() override;
    void Update() override;
};

// The mace hangs from its body's origin. The engine has no hinge, so on a
// kinematic body the swing under gravity (`swing`, degrees per second
// squared at a quarter turn) is integrated here each physics step.
class MaceControl : public platform::Component {
    LR_COMPONENT(MaceControl)
  public:
    platform::Ref<platform::Rigidbody2D> maceRb;
    float leftPushRange = -0.1f;
    float rightPushRange = 0.1f;
    float verocity = 90.0f;
    float swing = 120.0f;

    void OnCreate() override;
    void PhysicsStep() override;
    void Update() override;

  private:
    void Push();
};

class Bomb : public platform::Component {
    LR_COMPONENT(Bomb)
  public:
    platform::TemplateRef explosionEffect;

    void OnContactBegin(const platform::Contact2D& contact) override;
    void OnTriggerEnd(platform::Collider2D& other) override;

  private:
    void KillPlayer();
    bool exploded_ = false;
};

class PoisonFlame : public platform::Component {
    LR_COMPONENT(PoisonFlame)
  public:
    platform::Ref<platform::ParticleEffect> poisonParticle;
    float coolDown = 5.0f;
    float time = 0.0f;
    // The burner's warning look (its "<sprite>_warn") for the last
    // `warnBefore` seconds before each puff.
    float warnBefore = 0.6f;

    void OnCreate() override;
    void Update() override;
    void OnParticleHit(platform::GameObject& other) override;
    void OnTriggerBegin(platform::Collider2D& other) override;

  private:
    WarningLook warning_;
};

class EnemyShoot : public platform::Component {
    LR_COMPONENT(EnemyShoot)
  public:
    platform::TemplateRef fireBallPrefab;
    float timeStartSpawn = 1.0f;
    float repeatTime = 3.0f;

    void OnCreate() override;
    void OnStart() override;
    void SpawnEnemyFire();
};

class FireMove : public platform::Component {
    LR_COMPONENT(FireMove)
  public:
    float xBound = 6.0f;
    float speed = 5.0f;
    // A shot that never leaves the band (fired straight up or down) still ends.
    static constexpr float MAX_LIFETIME = 8.0f;

    void OnCreate() override;
    void Update() override;

  private:
    float age_ = 0.0f;
};

}  // namespace level_objects
