/*
 * Writes the angle only when it is more than 0.001 degrees off zero, so an upright object is left
 * alone.
 */
#include "platform/ui/KeepUpright.h"

#include <cmath>

#include "platform/scene/GameObject.h"

namespace platform {

void KeepUpright::LateUpdate() {
    if (std::fabs(transform().Angle2D()) > 1e-3f) transform().SetAngle2D(0.0f);
}

}  // namespace platform

LR_REGISTER(platform::KeepUpright, )
