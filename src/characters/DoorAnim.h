// A door: locked, opening (with its sounds), open.
#pragma once

#include "characters/AnimationControllerBase.h"

class DoorAnim : public AnimationControllerBase {
    LR_COMPONENT(DoorAnim)
  public:
    void PlayDoorLock();
    void PlayDoorOpenDone();
    // The accept sound, a second later the opening animation and the door sound.
    void PlayDoorOpen();

    static constexpr float OPEN_DELAY = 1.0f;

    static void Describe(platform::FieldList<DoorAnim>& f);

  protected:
    std::string strLock, strOpen, strOpenDone;

  private:
    platform::Sequence OpenDoor();
};
