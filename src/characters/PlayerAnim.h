// The player character's poses, the hand holder shown or hidden with them, and
// the player's fade-out.
#pragma once

#include "characters/AnimationControllerBase.h"

class PlayerAnim : public AnimationControllerBase {
    LR_COMPONENT(PlayerAnim)
  public:
    // The object holding the character's hand sprites.
    platform::Ref<platform::GameObject> handHolder;

    // The character's skeleton takes the equipped skin.
    void OnStart() override;

    void PlayPlayerIdleFrown();
    void PlayPlayerIdleFear();
    void PlayPlayerIdleHome();
    void PlayPlayerCaught();
    void PlayPlayerLostHand();
    void PlayPlayerExploded();
    void PlayPlayerElectricShock();
    void PlayPlayerKneelDown();
    void PlayPlayerDance_1();
    void PlayPlayerDance_2();
    void PlayPlayerDance_3();
    void PlayPlayerJump();
    void PlayPlayerHanging();
    void PlayPlayerHoldingItem();
    void PlayPlayerGrounding(float timeScale);
    void PlayPlayerRunHappy();
    void PlayPlayerRunFear();
    void PlayPlayerUseItem();
    void PlayPlayerRescue();
    void PlayPlayerWalking();
    // Fades the character out at speed 2 and then deactivates it.
    void PlayPlayerFadeOut();

    static void Describe(platform::FieldList<PlayerAnim>& f);

  protected:
    // Defaults are the names of the shipped player rig; level data may rename them.
    std::string strIdleFrown = "idle-frown", strIdleFear = "idle-fear", strIdleHome = "home-idle",
                strCaught = "caught", strLostHand = "lost-hand", strExploded = "exploded",
                strElectricShock = "electric-shock", strKneelDown = "kneel-down", strDance_1 = "dance-1",
                strDance_2 = "dance-2", strDance_3 = "dance-3", strJump = "jump", strHanging = "hanging",
                strHoldingItem = "holding-item", strGrounding = "on ground", strRunHappy = "run-happy",
                strRunFear = "run-fear", strUseItem = "use-item", strRescue = "rescue", strWalking = "walk";

  private:
    void Play(const std::string& name, bool loop);
    void SetHand(bool shown);
    platform::Sequence FadeOut(float fadeSpeed);
    platform::SequenceHandle fade_;
};
