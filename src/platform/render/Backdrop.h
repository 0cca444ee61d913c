// A sprite stretched to cover the camera's whole view, behind everything
// else (the room's wall). Scene data: {"type": "Backdrop", "sprite": "background_wall"}.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/templates/Registry.h"

namespace platform {

class Backdrop : public Component {
    LR_COMPONENT(Backdrop)
  public:
    std::string sprite;
    static constexpr int kLayer = -10;  // under every other world item
};

}  // namespace platform
