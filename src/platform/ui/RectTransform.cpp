/*
 * Lays out UI rectangles and maps them between layout space, canvas pixels and the world.
 * LayoutRect walks up to the root canvas and applies RectIn on the way back down, ignoring scale
 * and rotation. ElementToCanvas makes the same walk to gather those as a transform, so a laid-out
 * point has to go through it to reach its place on the canvas. CanvasToWorld and WorldToCanvas add
 * the step through the main camera. Nothing is cached: each query works from the current fields
 * and screen size.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"

namespace platform {

// In a parent 1000 wide, anchors 0 and 1, pivot 0.5 and sizeDelta -40 give a box of 1000, a size
// of 960 and a pivot at 500, so the element spans 20 to 980. With equal anchors the box is empty
// and sizeDelta is the whole size.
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
    // A rotation can make any corner the outermost one, so all four are mapped.
    glm::vec2 c[4] = {m.Apply(r.min), m.Apply({r.max.x, r.min.y}), m.Apply(r.max),
                      m.Apply({r.min.x, r.max.y})};
    // Starts from a real corner, since a zero rectangle would stretch the box to the canvas
    // origin.
    UiRect out{c[0], c[0]};
    for (glm::vec2 p : c) {
        out.min = glm::min(out.min, p);
        out.max = glm::max(out.max, p);
    }
    return out;
}

glm::vec3 RectTransform::WorldPosition() const {
    glm::vec2 size = ui::CurrentCanvasSize();
    UiRect r = ui::LayoutRect(*gameObject, size);
    glm::vec2 pivotAt = r.min + pivot * r.Size();
    // The element's own scale acts about the pivot, so the parent's mapping is enough.
    const Transform* parent = gameObject->transform.Parent();
    Affine2 up = parent ? ui::ElementToCanvas(*parent->gameObject, size) : Affine2{};
    return ui::CanvasToWorld(up.Apply(pivotAt));
}

void RectTransform::SetWorldPosition(glm::vec3 world) {
    glm::vec2 size = ui::CurrentCanvasSize();
    const Transform* parent = gameObject->transform.Parent();
    Affine2 up = parent ? ui::ElementToCanvas(*parent->gameObject, size) : Affine2{};
    // The parent's mapping is undone so that the wanted point and the laid-out pivot are compared
    // in the same space.
    glm::vec2 wanted = up.Inverse().Apply(ui::WorldToCanvas(world));
    UiRect r = ui::LayoutRect(*gameObject, size);
    // RectIn adds anchoredPosition straight to the pivot, so the difference carries over one to
    // one: a pivot at 300 wanted at 340 raises x by 40.
    anchoredPosition += wanted - (r.min + pivot * r.Size());
}

namespace ui {

glm::vec3 CanvasToWorld(glm::vec2 canvasPoint) {
    const int w = std::max(Camera::ScreenWidth(), 1), h = std::max(Camera::ScreenHeight(), 1);
    CanvasScaler scaler;
    glm::vec2 canvas = scaler.CanvasSize(w, h);
    // Canvas y runs up while the scaler's runs down, so y is flipped first: on a canvas 1920 high,
    // 100 becomes 1820.
    glm::vec2 px = scaler.CanvasToPixel(w, h).Apply({canvasPoint.x, canvas.y - canvasPoint.y});
    Camera* cam = Camera::Main();
    if (!cam) return {canvasPoint, 0.0f};
    glm::vec3 p = cam->ScreenToWorld(px);
    return {p.x, p.y, 0.0f};
}

glm::vec2 WorldToCanvas(glm::vec3 world) {
    Camera* cam = Camera::Main();
    if (!cam) return {world.x, world.y};
    const int w = std::max(Camera::ScreenWidth(), 1), h = std::max(Camera::ScreenHeight(), 1);
    CanvasScaler scaler;
    glm::vec2 canvas = scaler.CanvasSize(w, h);
    glm::vec2 down = scaler.CanvasToPixel(w, h).Inverse().Apply(cam->WorldToScreen(world));
    return {down.x, canvas.y - down.y};
}

glm::vec2 CurrentCanvasSize() {
    return CanvasScaler{}.CanvasSize(std::max(Camera::ScreenWidth(), 1), std::max(Camera::ScreenHeight(), 1));
}

namespace {
bool IsRootCanvas(const GameObject& o) {
    const Canvas* c = o.GetComponent<Canvas>();
    return c && c->IsRoot();
}
}  // namespace

UiRect LayoutRect(const GameObject& o, glm::vec2 canvasSize) {
    // A root canvas fills the screen even if it has a RectTransform, and the recursion stops here.
    if (IsRootCanvas(o)) return {{0, 0}, canvasSize};
    const Transform* parent = o.transform.Parent();
    UiRect parentRect = parent ? LayoutRect(*parent->gameObject, canvasSize) : UiRect{{0, 0}, canvasSize};
    if (auto* rt = o.GetComponent<RectTransform>()) return rt->RectIn(parentRect);
    return parentRect;
}

Affine2 ElementLocal(const GameObject& o, const UiRect& rect) {
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) return {};
    glm::vec2 scale{o.transform.LocalScale().x, o.transform.LocalScale().y};
    if (auto* button = o.GetComponent<Button>()) scale *= button->VisualScale();
    // The z angle of the quaternion, in radians: for a quarter turn w and z are both about 0.707,
    // which gives atan2(1, 0), or 90 degrees.
    glm::quat q = o.transform.LocalRotation();
    float angle = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    if (scale == glm::vec2(1.0f) && angle == 0.0f) return {};
    glm::vec2 p = rect.min + rt->pivot * rect.Size();
    // Applied right to left: pivot to the origin, scale, rotate, then back, so the pivot stays
    // put. With the pivot at x 100 and scale 2, a point at 110 lands on 120.
    return Affine2::Translate(p) * Affine2::Rotate(angle) * Affine2::Scale(scale) * Affine2::Translate(-p);
}

Affine2 ElementToCanvas(const GameObject& o, glm::vec2 canvasSize) {
    if (IsRootCanvas(o)) return {};
    const Transform* parent = o.transform.Parent();
    Affine2 up = parent ? ElementToCanvas(*parent->gameObject, canvasSize) : Affine2{};
    // The element's own transform acts first and its ancestors' after it, so the order of this
    // product matters.
    return up * ElementLocal(o, LayoutRect(o, canvasSize));
}

}  // namespace ui
}  // namespace platform

LR_REGISTER(platform::RectTransform, f("anchorMin", &platform::RectTransform::anchorMin);
            f("anchorMax", &platform::RectTransform::anchorMax); f("pivot", &platform::RectTransform::pivot);
            f("anchoredPosition", &platform::RectTransform::anchoredPosition);
            f("sizeDelta", &platform::RectTransform::sizeDelta);)
