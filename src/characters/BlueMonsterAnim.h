// The blue monster's poses and its fades.
#pragma once

#include "characters/AnimationControllerBase.h"

class BlueMonsterAnim : public AnimationControllerBase {
    LR_COMPONENT(BlueMonsterAnim)
  public:
    void PlayMoggoRun_1();
    void PlayMoggoRun_2();
    void PlayIdle();
    void PlaySit();
    void PlayAngry();
    void PlayBurn();
    // Also plays a hit sound and fades the monster out.
    void PlayElectricShock();
    // Also fades the monster out.
    void PlayFall();
    void PlayCatchMiss();
    void PlayCatchPlayer();
    // Activates the monster at alpha 0 and fades it in.
    void PlayFadeIn();

    static constexpr float FADE_SPEED = 2.0f;
    static constexpr float FADE_OUT_DELAY = 2.0f;

    static void Describe(platform::FieldList<BlueMonsterAnim>& f);

  protected:
    std::string strIdle, strRun_1, strRun_2, strSit, strAngry, strBurn, strElectricShock, strFall,
        strCatchMiss, strCatchPlayer;

  private:
    void StartFade(platform::Sequence fade);
    platform::Sequence FadeOut();
    platform::Sequence FadeIn();
    platform::SequenceHandle fade_;
};
