// A scroll view and the grid that fills it (the skin shop).
//
// ScrollRect: its own rectangle is the viewport; `content` (a child's
// RectTransform) moves vertically under the pointer's drag and is clamped so
// that a taller content never shows a gap above or below, and a shorter one
// stays at the top. Presses that start on a button inside still go to the
// button; a drag past a few pixels turns into a scroll and cancels the click.
//
// GridLayoutGroup: places its active children in rows of `columns` cells of
// cellSize with spacing, from the top-left corner inside the padding, and
// (fitHeight) sets its own height to hold every row.
#pragma once

#include <glm/glm.hpp>

#include "platform/templates/Registry.h"

namespace platform {

class RectTransform;

class ScrollRect : public Component {
    LR_COMPONENT(ScrollRect)
  public:
    Ref<RectTransform> content;
    bool vertical = true;
    bool interactable = true;

    // Moves the content up by dy canvas pixels (a drag upwards), clamped.
    void ScrollBy(float dy);
    // Keeps the content within the viewport (after a layout change too).
    void Clamp();
    // 1 with the content's top at the viewport's top, 0 at the bottom.
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float t);
    void LateUpdate() override { Clamp(); }

  private:
    // The range of content.anchoredPosition.y that keeps it clamped.
    bool Range(float& lo, float& hi) const;
};

class GridLayoutGroup : public Component {
    LR_COMPONENT(GridLayoutGroup)
  public:
    glm::vec2 cellSize{200.0f, 200.0f};
    glm::vec2 spacing{0.0f, 0.0f};
    int columns = 3;
    float paddingLeft = 0.0f;
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;
    bool fitHeight = true;

    // Lays the children out now (also done at start and at each end of frame).
    void Layout();
    void OnStart() override { Layout(); }
    void LateUpdate() override { Layout(); }
};

}  // namespace platform
