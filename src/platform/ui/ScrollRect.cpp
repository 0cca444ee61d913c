/*
 * Scrolls content by moving its anchoredPosition.y within limits taken from the current layout,
 * and places a grid's children in cells. The scrolling methods all get their limits from Range and
 * leave the content alone when it reports none. When the grid sits on the content object, the
 * height Layout sets is what Range measures next, so the scroll limits follow the number of cells.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace platform {

bool ScrollRect::Range(float& lo, float& hi) const {
    RectTransform* c = content.Get();
    if (!c || !vertical) return false;
    glm::vec2 canvas = ui::CurrentCanvasSize();
    // Layout rectangles share one canvas space; the viewport is the content's
    // parent (the scroll rect itself, or a viewport object inside it).
    const Transform* parent = c->gameObject->transform.Parent();
    UiRect view = ui::LayoutRect(parent ? *parent->gameObject : *gameObject, canvas);
    UiRect rect = ui::LayoutRect(*c->gameObject, canvas);
    float y = c->anchoredPosition.y;
    // Offsets that put the content's top at the viewport's top, and its bottom at the bottom.
    float topAligned = y + (view.max.y - rect.max.y);
    // Adding y cancels the current scroll, so the limits don't move with the content. With a view
    // from 0 to 1000 and content 1500 tall at its top position, y 0, the range is 0 to 500.
    float bottomAligned = y + (view.min.y - rect.min.y);
    lo = topAligned;
    // Content 600 tall in that view would give -400 here; the max collapses the range to the top
    // position. It also keeps lo <= hi, which std::clamp requires.
    hi = std::max(topAligned, bottomAligned);
    return true;
}

void ScrollRect::ScrollBy(float dy) {
    RectTransform* c = content.Get();
    if (!c || !vertical) return;
    c->anchoredPosition.y += dy;
    Clamp();
}

void ScrollRect::Clamp() {
    float lo = 0, hi = 0;
    if (!Range(lo, hi)) return;
    content->anchoredPosition.y = std::clamp(content->anchoredPosition.y, lo, hi);
}

float ScrollRect::VerticalNormalizedPosition() const {
    float lo = 0, hi = 0;
    // Content that fits has an empty range: it counts as being at the top, and the division below
    // is avoided.
    if (!Range(lo, hi) || hi <= lo) return 1.0f;
    return 1.0f - (content->anchoredPosition.y - lo) / (hi - lo);
}

void ScrollRect::SetVerticalNormalizedPosition(float t) {
    float lo = 0, hi = 0;
    if (!Range(lo, hi)) return;
    // Larger offsets mean further down, so t is inverted: in a range of 0 to 500, t = 0.25 gives
    // 375.
    content->anchoredPosition.y = lo + (hi - lo) * (1.0f - std::clamp(t, 0.0f, 1.0f));
}

void GridLayoutGroup::Layout() {
    // Zero or negative columns count as one, since cols is a divisor below.
    int cols = std::max(columns, 1);
    int index = 0;
    for (Transform* child : gameObject->transform.Children()) {
        GameObject* o = child->gameObject;
        auto* rt = o->GetComponent<RectTransform>();
        // Skipped children don't advance index, so they leave no hole in the grid.
        if (!rt || !o->ActiveSelf()) continue;
        int row = index / cols, col = index % cols;
        // Both anchors at the parent's top-left corner make the anchors' box empty, so sizeDelta
        // is the cell size itself. With 200 x 200 cells, spacing 10, no padding and a centred
        // pivot, row 1, column 1 lands at (310, -310).
        rt->anchorMin = rt->anchorMax = {0.0f, 1.0f};
        rt->sizeDelta = cellSize;
        rt->anchoredPosition = {
            paddingLeft + static_cast<float>(col) * (cellSize.x + spacing.x) + cellSize.x * rt->pivot.x,
            -(paddingTop + static_cast<float>(row) * (cellSize.y + spacing.y)) -
                cellSize.y * (1.0f - rt->pivot.y)};
        ++index;
    }
    if (!fitHeight) return;
    auto* self = gameObject->GetComponent<RectTransform>();
    if (!self) return;
    // Rounds up: 7 children in 3 columns make 3 rows. With no children rows is 0, and only the
    // padding remains.
    int rows = (index + cols - 1) / cols;
    float height = paddingTop + paddingBottom + static_cast<float>(rows) * cellSize.y +
                   static_cast<float>(std::max(rows - 1, 0)) * spacing.y;
    // sizeDelta.y is what the element adds to its anchors' vertical span.
    float span = self->Rect().Size().y - self->sizeDelta.y;
    self->sizeDelta.y = height - span;
}

}  // namespace platform

LR_REGISTER(platform::ScrollRect, f("content", &platform::ScrollRect::content);
            f("vertical", &platform::ScrollRect::vertical);
            f("interactable", &platform::ScrollRect::interactable);)
LR_REGISTER(platform::GridLayoutGroup, f("cellSize", &platform::GridLayoutGroup::cellSize);
            f("spacing", &platform::GridLayoutGroup::spacing);
            f("columns", &platform::GridLayoutGroup::columns);
            f("paddingLeft", &platform::GridLayoutGroup::paddingLeft);
            f("paddingTop", &platform::GridLayoutGroup::paddingTop);
            f("paddingBottom", &platform::GridLayoutGroup::paddingBottom);
            f("fitHeight", &platform::GridLayoutGroup::fitHeight);)
