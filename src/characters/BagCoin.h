// The coin bag the player picks up.
#pragma once

#include "characters/AnimationControllerBase.h"

class BagCoin : public AnimationControllerBase {
    LR_COMPONENT(BagCoin)
  public:
    // After 0.25 s plays `pick`, 0.75 s later back to `idle`.
    void PlayPlayerBagPicking();

    static constexpr float PICK_DELAY = 0.25f;
    static constexpr float PICK_TIME = 0.75f;

    static void Describe(platform::FieldList<BagCoin>& f);

  protected:
    std::string idle, pick;

  private:
    platform::Sequence Picking();
};
