#include "platform/Camera.h"

LR_REGISTER(platform::Camera, f("orthographicSize", &platform::Camera::orthographicSize);)
