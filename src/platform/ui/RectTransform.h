// The rectangle of a UI element, laid out in its parent's rectangle.
//
// Canvas pixels, y up, origin at the canvas's bottom-left corner (1080 x 1920
// reference pixels, wider or taller on other screen shapes). The anchors are
// fractions of the parent's rectangle; the pivot is a fraction of the
// element's own; anchoredPosition puts the pivot relative to the anchor point
// (the anchors' box interpolated at the pivot); sizeDelta is what the element
// adds to the anchors' box. An object without a RectTransform under a canvas
// takes its parent's rectangle. The object's local scale and z angle act
// about the pivot, on the element and its children.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/DrawList.h"
#include "platform/templates/Registry.h"

namespace platform {

struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform : public Component {
    LR_COMPONENT(RectTransform)
  public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The rectangle inside a parent rectangle given in the same space.
    UiRect RectIn(const UiRect& parent) const;
    // The rectangle in its parent's space (unscaled), on the current canvas.
    UiRect Rect() const;
    // The pivot point in the parent's space.
    glm::vec2 PivotPoint() const;
    // The rectangle's bounding box on the canvas, scales of the chain applied.
    UiRect CanvasRect() const;
    // Width and height (anchors' box plus sizeDelta).
    glm::vec2 Size() const { return Rect().Size(); }

    // The pivot as a world point (z 0), seen through the main camera: where
    // the element shows over the room. Without a camera, canvas pixels.
    glm::vec3 WorldPosition() const;
    // Moves the element (its anchoredPosition) so that its pivot shows at
    // this world point; the parent's scales and angles are taken into account.
    void SetWorldPosition(glm::vec3 world);
};

namespace ui {

// The canvas size in reference pixels for the current screen (Camera::ScreenWidth/Height).
glm::vec2 CurrentCanvasSize();
// The rectangle an object lays out in (its own, or its parent's without a RectTransform).
UiRect LayoutRect(const GameObject& o, glm::vec2 canvasSize);
// Maps the object's layout space to canvas pixels (y up), with the scales and
// angles of the object and its ancestors up to the canvas.
Affine2 ElementToCanvas(const GameObject& o, glm::vec2 canvasSize);
// The scale and angle of one element about its pivot (with the button press factor).
Affine2 ElementLocal(const GameObject& o, const UiRect& rect);
// A canvas point (y up) as a world point through the main camera, and back.
glm::vec3 CanvasToWorld(glm::vec2 canvasPoint);
glm::vec2 WorldToCanvas(glm::vec3 world);

}  // namespace ui
}  // namespace platform
