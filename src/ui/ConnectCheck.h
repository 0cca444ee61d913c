// The no-network banner of the game scene. Every level transition asks the
// platform's reachability; without network the banner fades in and stays
// (later checks replay its reminder), and once a check finds the network
// again a short connected-again notice shows before the banner fades out.
// Play is never blocked: the banner is an overlay only.
#pragma once

#include "platform/scene/Singleton.h"
#include "platform/templates/Registry.h"
#include "platform/tween/Tween.h"

namespace platform {
class CanvasGroup;
class UIAnimator;
class Text;
}  // namespace platform

class ConnectCheck : public platform::Component, public platform::StaticInstance<ConnectCheck> {
    LR_COMPONENT(ConnectCheck)
  public:
    void OnCreate() override;
    void OnStart() override;
    void CheckInternet();

    platform::Ref<platform::CanvasGroup> checkHolder;
    platform::Ref<platform::UIAnimator> checkAgainText;
    platform::Ref<platform::Text> checkCompleteText;
    float fadeTime = 0.5f;
    float showTime = 1.25f;

    // True while a connected-again notice or the fade-out after it runs.
    bool RecoveryRunning() const;

  private:
    platform::Sequence Recovery();
    void FadeHolder(float to, std::function<void()> done);
    platform::Tween fade_;
    bool StopRecoveries();
    std::vector<platform::SequenceHandle> recoverySequences_;
    bool fadingOut_ = false;
};
