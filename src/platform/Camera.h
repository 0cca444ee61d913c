// Placeholder until the camera module lands.
#pragma once
#include "platform/templates/Registry.h"
namespace platform {
class Camera : public Component {
    LR_COMPONENT(Camera)
public:
    float orthographicSize = 5.0f;
};
}  // namespace platform
