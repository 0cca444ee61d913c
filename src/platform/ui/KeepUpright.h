// Keeps its object upright on screen whatever its parents turn to: the
// labels of a prize wheel read the right way up wherever the wheel stops.
#pragma once

#include "platform/scene/Component.h"
#include "platform/templates/Registry.h"

namespace platform {

class KeepUpright : public Component {
    LR_COMPONENT(KeepUpright)
  public:
    void OnStart() override { LateUpdate(); }
    // After every per-frame step and tween, before drawing.
    void LateUpdate() override;
};

}  // namespace platform
