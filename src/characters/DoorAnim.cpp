/*
 * Shows the door locked, opening or open. Opening runs as a sequence: the accept sound plays at
 * once, the animation and the door sound follow after OPEN_DELAY.
 */
#include "characters/DoorAnim.h"

#include "ui/SFXManager.h"

void DoorAnim::PlayDoorLock() {
    PlayAnimation(strLock, true, 1.0f);
}
void DoorAnim::PlayDoorOpenDone() {
    PlayAnimation(strOpenDone, true, 1.0f);
}
void DoorAnim::PlayDoorOpen() {
    StartSequence(OpenDoor());
}

platform::Sequence DoorAnim::OpenDoor() {
    SFXManager* sfx = SFXManager::Instance();
    sfx->PlayOneTime(sfx->accept);
    co_await platform::Seconds(OPEN_DELAY);
    // Not looped, unlike the two resting poses: the door opens once.
    PlayAnimation(strOpen, false, 1.0f);
    SFXManager::Instance()->PlayDoorOpen();
}

void DoorAnim::Describe(platform::FieldList<DoorAnim>& f) {
    DescribeBase(f);
    f("strLock", &DoorAnim::strLock);
    f("strOpen", &DoorAnim::strOpen);
    f("strOpenDone", &DoorAnim::strOpenDone);
}

LR_REGISTER(DoorAnim, DoorAnim::Describe(f);)
