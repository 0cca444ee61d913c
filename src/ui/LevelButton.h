// Binds a button of the interface to one of the level flow's control
// operations (which control invokes which operation is scene data):
// {"type": "LevelButton", "action": "CompleteLevel"}.
#pragma once

#include <string>

#include "platform/templates/Registry.h"

class LevelButton : public platform::Component {
    LR_COMPONENT(LevelButton)
  public:
    std::string action;
    void OnCreate() override;
    // Runs the bound operation (the button's click listener calls it).
    void Run();
    static bool IsKnownAction(const std::string& name);
};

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
