#pragma once

#include "platform/templates/Registry.h"

// The level-complete panel until its bonus slider exists: when it becomes
// active the level just played counts as completed (the stored position
// advances at once) and its buttons take input again — the continue button
// always, the bonus button only with a reward ad ready; when it closes the
// bonus request is forgotten.
class LevelCompletePanel : public platform::Component {
    LR_COMPONENT(LevelCompletePanel)
  public:
    void OnEnable() override;
    void OnDisable() override;
};
