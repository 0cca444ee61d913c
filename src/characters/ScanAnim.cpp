/*
 * Maps the scanner's three states to its animations: the normal state loops, scanning and
 * accepting play once. Nothing here links them, so the caller asks for each in turn.
 */
#include "characters/ScanAnim.h"

#include "ui/SFXManager.h"

void ScanAnim::PlayAccept() {
    PlayAnimation(strAccept, false, 1.0f);
}
void ScanAnim::PlayNormal() {
    PlayAnimation(strNormal, true, 1.0f);
}
void ScanAnim::PlayScanning() {
    SFXManager* sfx = SFXManager::Instance();
    sfx->PlayOneTime(sfx->scanMachine);
    PlayAnimation(strScanning, false, 1.0f);
}

void ScanAnim::Describe(platform::FieldList<ScanAnim>& f) {
    DescribeBase(f);
    f("strAccept", &ScanAnim::strAccept);
    f("strNormal", &ScanAnim::strNormal);
    f("strScanning", &ScanAnim::strScanning);
}

LR_REGISTER(ScanAnim, ScanAnim::Describe(f);)
