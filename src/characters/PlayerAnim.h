// The body's animation controller. Placeholder with only the poses the arm
// and the body call: each logs its name.
#pragma once

#include "platform/scene/Component.h"
#include "platform/templates/Registry.h"

class PlayerAnim : public platform::Component {
    LR_COMPONENT(PlayerAnim)
public:
    void PlayPlayerHanging();
    void PlayPlayerLostHand();
    void PlayPlayerCaught();
    void PlayPlayerHoldingItem();
    void PlayPlayerElectricShock();
    void PlayPlayerJump();
    void PlayPlayerExploded();
    void PlayPlayerGrounding(float timeScale);
    void PlayPlayerIdleFrown();
    void PlayPlayerIdleFear();
};
