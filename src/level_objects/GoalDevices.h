// The goals that complete a chapter by themselves and the items a hand brings
// home: a hand scanner that opens a door (alone or chained with a second
// one), a television that shows noise once its tape is in, and an item (a
// key) that rides on the retracting blue hand.
#pragma once

#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/templates/Template.h"

namespace platform {
class Image;
class SkeletonAnimation;
}  // namespace platform

namespace level_objects {

class Scanner : public platform::Component {
    LR_COMPONENT(Scanner)
  public:
    static constexpr float COMPLETE_DELAY = 1.5f;

    platform::Ref<platform::Image> processBar;
    platform::Ref<platform::SkeletonAnimation> door;
    bool isOpenWithRed = false;
    int processSpeed = 15;
    bool turnoff = true;
    bool isHasAnother = false;
    platform::Ref<platform::Image> otherProcess;

    void OnCreate() override;
    void Update() override;
    void OnTriggerStay(platform::Collider2D& other) override;

  private:
    platform::Sequence CompleteLevel();
    bool warnedNoPartner_ = false;
};

class Tivi : public platform::Component {
    LR_COMPONENT(Tivi)
  public:
    std::string tiviNoise = "television_noise";

    void OnTriggerBegin(platform::Collider2D& other) override;

  private:
    platform::Sequence CompleteLevel();
    bool started_ = false;
};

class MoveToPlayer : public platform::Component {
    LR_COMPONENT(MoveToPlayer)
  public:
    platform::Ref<platform::GameObject> blueHand, redHand;
    std::vector<platform::Ref<platform::GameObject>> showObj;
    bool isCollecting = false;
    bool isCollidWithBlue = false;
    bool letMove = false;
    bool isCollectDone = false;

    void OnCreate() override;
    void Update() override;
    void OnTriggerStay(platform::Collider2D& other) override;
    void OnTriggerEnd(platform::Collider2D& other) override;
};

}  // namespace level_objects
