#include "platform/ui/Canvas.h"

LR_REGISTER(platform::Canvas, f("sortingOrder", &platform::Canvas::sortingOrder);)
LR_REGISTER(platform::CanvasGroup, f("alpha", &platform::CanvasGroup::alpha);
            f("interactable", &platform::CanvasGroup::interactable);
            f("blocksRaycasts", &platform::CanvasGroup::blocksRaycasts);)
