// The publisher SDK's scene singleton. The first manager to start runs the
// SDK's start-up, once per process; it survives scene changes.
#pragma once

#include "platform/scene/Singleton.h"
#include "platform/templates/Registry.h"

namespace Quorlan {

class QuorlanManager : public platform::Singleton<QuorlanManager> {
    LR_COMPONENT(QuorlanManager)
  public:
    void OnCreate() override;
    void OnStart() override;
    // Test mode: A opens the rate dialog, S the update dialog.
    void Update() override;

    void ShowUpdatePopup();
    void ShowRatePopup();
    void ShowMessageDialog();

    bool m_TestMode = false;

    static bool StartupRan() { return startupRan_; }
    // Lets the next manager run the start-up again (tests).
    static void ResetStartup() { startupRan_ = false; }

  private:
    static inline bool startupRan_ = false;
};

}  // namespace Quorlan
