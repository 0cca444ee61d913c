/*
 * Tells a root canvas from a nested one by searching the ancestors, and registers the fields of
 * both canvas components by name.
 */
#include "platform/ui/Canvas.h"

#include "platform/scene/GameObject.h"

namespace platform {
bool Canvas::IsRoot() const {
    // Starts at the parent, so the object's own canvas doesn't count.
    for (const Transform* up = gameObject->transform.Parent(); up; up = up->Parent())
        if (up->gameObject->GetComponent<Canvas>()) return false;
    return true;
}
}  // namespace platform

LR_REGISTER(platform::Canvas, f("sortingOrder", &platform::Canvas::sortingOrder);
            f("overrideSorting", &platform::Canvas::overrideSorting);)
LR_REGISTER(platform::CanvasGroup, f("alpha", &platform::CanvasGroup::alpha);
            f("interactable", &platform::CanvasGroup::interactable);
            f("blocksRaycasts", &platform::CanvasGroup::blocksRaycasts);)
