/*
 * Registers Backdrop so that scene data can set its sprite.
 */
#include "platform/render/Backdrop.h"

namespace platform {

LR_REGISTER(Backdrop, f("sprite", &Backdrop::sprite);)

}  // namespace platform
