// The notice "Your saved progress could not be fully read. A copy was kept.":
// shown over the game's screens once the opening story (if any) is over,
// whenever a loader kept a copy of a damaged or partly read file of the
// player's progress; the OK button closes it.
#pragma once

#include "platform/templates/Registry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"

class ProgressNoticePanel : public platform::Component {
    LR_COMPONENT(ProgressNoticePanel)
  public:
    platform::Ref<platform::GameObject> panel;  // the notice with its dim, hidden while none is pending
    platform::Ref<platform::Text> message;
    platform::Ref<platform::CanvasGroup> group;

    void OnStart() override;
    void Update() override;
    // The OK button.
    void Close();
    bool Showing() const { return panel && panel->ActiveSelf(); }

  private:
    bool closing_ = false;
};
