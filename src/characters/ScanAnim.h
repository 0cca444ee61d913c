// The toy-scanning machine.
#pragma once

#include "characters/AnimationControllerBase.h"

class ScanAnim : public AnimationControllerBase {
    LR_COMPONENT(ScanAnim)
  public:
    void PlayAccept();
    void PlayNormal();
    // Plays the scanner sound, then the scanning animation once.
    void PlayScanning();

    static void Describe(platform::FieldList<ScanAnim>& f);

  protected:
    std::string strAccept, strNormal, strScanning;
};
