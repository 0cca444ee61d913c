#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"

namespace platform {

UiRect RectTransform::RectIn(const UiRect& parent) const {
    glm::vec2 ps = parent.Size();
    glm::vec2 boxMin = parent.min + anchorMin * ps;
    glm::vec2 boxMax = parent.min + anchorMax * ps;
    glm::vec2 size = (boxMax - boxMin) + sizeDelta;
    glm::vec2 pivotAt = boxMin + (boxMax - boxMin) * pivot + anchoredPosition;
    UiRect r;
    r.min = pivotAt - pivot * size;
    r.max = r.min + size;
    return r;
}

UiRect RectTransform::Rect() const {
    return ui::LayoutRect(*gameObject, ui::CurrentCanvasSize());
}

glm::vec2 RectTransform::PivotPoint() const {
    UiRect r = Rect();
    return r.min + pivot * r.Size();
}

UiRect RectTransform::CanvasRect() const {
    glm::vec2 size = ui::CurrentCanvasSize();
    UiRect r = ui::LayoutRect(*gameObject, size);
    Affine2 m = ui::ElementToCanvas(*gameObject, size);
    glm::vec2 c[4] = {m.Apply(r.min), m.Apply({r.max.x, r.min.y}), m.Apply(r.max),
                      m.Apply({r.min.x, r.max.y})};
    UiRect out{c[0], c[0]};
    for (glm::vec2 p : c) {
        out.min = glm::min(out.min, p);
        out.max = glm::max(out.max, p);
    }
    return out;
}

namespace ui {

glm::vec2 CurrentCanvasSize() {
    return CanvasScaler{}.CanvasSize(std::max(Camera::ScreenWidth(), 1), std::max(Camera::ScreenHeight(), 1));
}

UiRect LayoutRect(const GameObject& o, glm::vec2 canvasSize) {
    if (o.GetComponent<Canvas>()) return {{0, 0}, canvasSize};
    const Transform* parent = o.transform.Parent();
    UiRect parentRect = parent ? LayoutRect(*parent->gameObject, canvasSize) : UiRect{{0, 0}, canvasSize};
    if (auto* rt = o.GetComponent<RectTransform>()) return rt->RectIn(parentRect);
    return parentRect;
}

Affine2 ElementLocal(const GameObject& o, const UiRect& rect) {
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) return {};
    glm::vec2 scale{o.transform.localScale.x, o.transform.localScale.y};
    if (auto* button = o.GetComponent<Button>()) scale *= button->VisualScale();
    glm::quat q = o.transform.localRotation;
    float angle = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    if (scale == glm::vec2(1.0f) && angle == 0.0f) return {};
    glm::vec2 p = rect.min + rt->pivot * rect.Size();
    return Affine2::Translate(p) * Affine2::Rotate(angle) * Affine2::Scale(scale) * Affine2::Translate(-p);
}

Affine2 ElementToCanvas(const GameObject& o, glm::vec2 canvasSize) {
    if (o.GetComponent<Canvas>()) return {};
    const Transform* parent = o.transform.Parent();
    Affine2 up = parent ? ElementToCanvas(*parent->gameObject, canvasSize) : Affine2{};
    return up * ElementLocal(o, LayoutRect(o, canvasSize));
}

}  // namespace ui
}  // namespace platform

LR_REGISTER(platform::RectTransform, f("anchorMin", &platform::RectTransform::anchorMin);
            f("anchorMax", &platform::RectTransform::anchorMax); f("pivot", &platform::RectTransform::pivot);
            f("anchoredPosition", &platform::RectTransform::anchoredPosition);
            f("sizeDelta", &platform::RectTransform::sizeDelta);)
