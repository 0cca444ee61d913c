// Tweens of UI fields (the same rules as Tweens.h: they die with their target).
#pragma once

#include <glm/glm.hpp>

#include "platform/tween/Tweens.h"

namespace platform {

class CanvasGroup;
class Image;
class RectTransform;

// The anchored position, from where it is when the tween starts.
Tween DOAnchorPos(RectTransform& rect, glm::vec2 to, float duration);
Tween DOFillAmount(Image& image, float to, float duration);
Tween DOFade(CanvasGroup& group, float to, float duration);

}  // namespace platform
