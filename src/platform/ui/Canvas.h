// The root of a screen-space UI, and groups that fade or lock a subtree.
//
// A root Canvas covers the screen: 1080 x 1920 reference pixels scaled to
// the target (see CanvasScaler), drawn over the world. Canvases draw and take
// presses by sortingOrder (higher on top), then in scene order; inside a
// canvas, later elements in the hierarchy are on top. A canvas inside another
// one lays out like any element of its parent (its RectTransform, or the
// parent's rectangle); with overrideSorting it draws and takes presses at its
// own sortingOrder, otherwise at its parent canvas's.
#pragma once

#include "platform/templates/Registry.h"

namespace platform {

class Canvas : public Component {
    LR_COMPONENT(Canvas)
  public:
    int sortingOrder = 0;
    bool overrideSorting = false;  // nested canvases only
    // True when no ancestor of the object carries a canvas.
    bool IsRoot() const;
};

// alpha multiplies the alpha of everything below it (nested groups multiply);
// interactable = false makes the buttons below ignore the pointer;
// blocksRaycasts = false lets presses pass through the subtree.
class CanvasGroup : public Component {
    LR_COMPONENT(CanvasGroup)
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace platform
