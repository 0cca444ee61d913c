// Walks the canvases in drawing order (the same order presses are tested
// in, bottom to top) and tells, for each active object, its rectangle, its
// mapping to the canvas and what its groups say about it.
#pragma once

#include <functional>

#include "platform/render/DrawList.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class Scene;

namespace ui {

struct Element {
    GameObject* object = nullptr;
    UiRect rect;         // layout rectangle (canvas space, y up, before scales)
    Affine2 toCanvas;    // layout space -> canvas pixels (y up)
    float alpha = 1.0f;  // product of the canvas groups and UI animators above and on it
    bool interactable = true;
    bool blocksRaycasts = true;
    int sortingOrder = 0;
    // A point on the canvas (y up) inside the element's drawn rectangle.
    bool Hit(glm::vec2 canvasPoint) const { return rect.Contains(toCanvas.Inverse().Apply(canvasPoint)); }
};

// Every active object under every enabled root canvas: canvases by sorting
// order, then scene order; inside each, hierarchy order (parents first).
void WalkCanvases(Scene& scene, glm::vec2 canvasSize, const std::function<void(const Element&)>& visit);

}  // namespace ui
}  // namespace platform
