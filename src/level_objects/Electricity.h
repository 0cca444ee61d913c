// Electric beams and what switches them: a beam traced every frame to the
// first obstacle, a beam tested once whenever a button switches it on, the
// crackle of the beam's texture, the spark sound, the switched-off look, and
// the buttons (switches, locked switches that need a carried key, the door
// button).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/templates/Template.h"

namespace platform {
class LineRenderer;
}

namespace level_objects {

class MoveToPlayer;

// A beam from `launcher` through `firstPoint` onwards. A beam whose ray meets
// no obstacle is traced to MAX_LENGTH, so it is drawn and tested from the
// first frame.
class ElectricMachineController : public platform::Component {
    LR_COMPONENT(ElectricMachineController)
  public:
    static constexpr float MAX_LENGTH = 30.0f;

    platform::Ref<platform::LineRenderer> electricLine;
    platform::Ref<platform::GameObject> firstPoint, launcher;
    platform::LayerMask obstacleMask, playerMask, monsterMask;

    void OnCreate() override;
    void Update() override;
};

class ElectricShock : public platform::Component {
    LR_COMPONENT(ElectricShock)
  public:
    platform::Ref<platform::GameObject> firstPoint, launcher;
    bool isTargetLevel = false;
    platform::LayerMask moggo, player;
    bool isOnlySound = false;

    static constexpr float LENGTH = 20.0f;

    void OnEnable() override;

  private:
    void CheckElectricLine();
};

// `textures` are line patterns of the renderer ("zigzag", "stripes").
class ElectricLine : public platform::Component {
    LR_COMPONENT(ElectricLine)
  public:
    platform::Ref<platform::LineRenderer> lineRenderer;
    std::vector<std::string> textures;
    int m_animationStep = 0;
    float fpsCounter = 0.0f;
    float fps = 30.0f;

    void OnCreate() override;
    void Update() override;
};

class ElectricSoundManager : public platform::Component {
    LR_COMPONENT(ElectricSoundManager)
  public:
    std::vector<platform::Ref<platform::GameObject>> electricLine;
    std::optional<platform::SequenceHandle> playElectricSound;

    void Update() override;

  private:
    bool CheckNumElectricLineActive() const;
    platform::Sequence PlaySound();
};

class HideLaze : public platform::Component {
    LR_COMPONENT(HideLaze)
  public:
    platform::Ref<platform::GameObject> laze1, laze2;
    bool isHideLaze = false;
    bool isTivi = false;
    bool isMoggoShock = false;

    void OnEnable() override;
    void OnDisable() override;

  private:
    platform::Sequence FadeOut();
};

class LazeButtonController : public platform::Component {
    LR_COMPONENT(LazeButtonController)
  public:
    std::vector<platform::Ref<platform::GameObject>> objToDestroy;
    // The looks while the beams are on (`isTurnOff`) and off. A button's body
    // shows the hand that presses it: left at the blue hand's looks, a
    // red-hand button (`isRedButton`) takes the red hand's.
    std::string redButton = "button_blue_hand_on", blueButton = "button_blue_hand_off";
    // The look of a locked button (greyed, under a padlock) until its key is
    // home, or until its first press when it has no key.
    std::string lockedButton = "button_locked";
    bool isOpenDoorButton = false;
    bool isHasLaze = false;
    bool isLazeOn = false;
    bool isHasLock = false;
    bool isRedButton = false;
    platform::TemplateRef spark, blueSwithFx;
    std::vector<platform::Ref<MoveToPlayer>> hasKey;
    bool isTriggerWithHand = false;
    bool isTurnOff = true;

    void OnCreate() override;
    void Update() override;
    void OnTriggerStay(platform::Collider2D& other) override;
    void OnTriggerEnd(platform::Collider2D& other) override;

  private:
    bool Matches(const platform::GameObject& o) const;
    bool KeyBack() const;
    bool LookLocked() const { return isHasLock && !lockOpen_; }
    void ShowState();
    void Show(const std::string& sprite);
    void Unlock();

    bool lockOpen_ = false;
};

}  // namespace level_objects
