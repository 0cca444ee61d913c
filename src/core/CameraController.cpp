/*
 * Fits orthographic cameras to the screen and pins objects to points of the view. CameraController
 * scales the view from the camera's starting size and slides it sideways. ViewportHandler works
 * out nine anchor points when it is created and publishes itself as Instance; CameraAnchor waits
 * for that Instance and then places its object. Without a ViewportHandler the anchors keep waiting
 * and their objects stay where they are.
 */
#include "core/CameraController.h"

#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"

using platform::Screen;

void CameraController::OnCreate() {
    camera = gameObject->GetComponent<platform::Camera>();
    _originPos = &transform();
}

void CameraController::OnStart() {
    // Must be read before the first FitView, which overwrites orthographicSize. Each later fit
    // starts from this value, so repeated resizing doesn't add up.
    if (camera) baseSize_ = camera->orthographicSize;
    FitView();
}

void CameraController::LateUpdate() {
    if (Screen::width != framedWidth_ || Screen::ViewHeight() != framedHeight_) FitView();
}

// The whole room shows in the view: its full height at 9:16 or wider, its
// full width (a larger size) when the view is narrower.
void CameraController::FitView() {
    // Recorded even without a camera; otherwise LateUpdate would call this again every frame.
    framedWidth_ = Screen::width;
    framedHeight_ = Screen::ViewHeight();
    if (!camera) return;
    float r = GetCurrentScreenRatio();
    // At a default ratio of 0.5625, a base size of 5 and a 1080 x 2400 view (0.45), the size
    // becomes 5 * 1.25 = 6.25. Half the width is then 6.25 * 0.45 = 2.8125, the same as 5 *
    // 0.5625.
    camera->orthographicSize = r < m_screenDefaultRatio ? baseSize_ * (m_screenDefaultRatio / r) : baseSize_;
}

float CameraController::GetCurrentScreenRatio() const {
    return static_cast<float>(Screen::width) / static_cast<float>(Screen::ViewHeight());
}

void CameraController::MoveX(float x) {
    // One second with the default (out-quad) ease; a new move replaces a running one.
    move_.Kill();
    platform::Transform* t = _originPos ? _originPos : &transform();
    move_ = platform::DOMoveX(*t, x, 1.0f);
}

void CameraController::MoveCameraToMidle() {
    MoveX(0.0f);
}
void CameraController::MoveCameraToRight() {
    MoveX(5.5f);
}
void CameraController::MoveCameraToLeft() {
    MoveX(-5.5f);
}

// Jumps there at once and stops at -5, whereas MoveCameraToLeft glides to -5.5. Height and depth
// are kept.
void CameraController::SetCameraToLeft() {
    platform::Transform* t = _originPos ? _originPos : &transform();
    glm::vec3 p = t->Position();
    t->SetPosition({-5.0f, p.y, p.z});
}

void ViewportHandler::OnCreate() {
    camera = gameObject->GetComponent<platform::Camera>();
    Instance = this;
    ComputeResolution();
}

// UnitsSize is the view's width under Landscape and its height otherwise; orthographicSize is half
// the height. With UnitsSize 9 and aspect 0.5625, Landscape gives 9 / 0.5625 / 2 = 8, a view 9
// wide and 16 high; Portrait gives 4.5, a view about 5.06 wide and 9 high.
void ViewportHandler::ComputeResolution() {
    float aspect = static_cast<float>(Screen::width) / static_cast<float>(Screen::ViewHeight());
    float size = constraint == Constraint::Landscape ? UnitsSize / aspect / 2.0f : UnitsSize / 2.0f;
    if (camera) camera->orthographicSize = size;
    _height = 2.0f * size;
    _width = _height * aspect;
    glm::vec3 p = transform().Position();
    float x = p.x, y = p.y, w = _width, h = _height;
    // The points are fixed for the camera's position at this moment and lie at z 0 whatever its
    // depth.
    _bl = {x - w / 2, y - h / 2, 0};
    _bc = {x, y - h / 2, 0};
    _br = {x + w / 2, y - h / 2, 0};
    _ml = {x - w / 2, y, 0};
    _mc = {x, y, 0};
    _mr = {x + w / 2, y, 0};
    _tl = {x - w / 2, y + h / 2, 0};
    _tc = {x, y + h / 2, 0};
    _tr = {x + w / 2, y + h / 2, 0};
}

void CameraAnchor::OnStart() {
    updateAnchorRoutine = StartSequence(UpdateAnchorAsync());
}

// Checks once per frame until a handler exists. If one is there already, the object is placed
// without any wait and nothing is logged.
platform::Sequence CameraAnchor::UpdateAnchorAsync() {
    unsigned waited = 0;
    while (!ViewportHandler::Instance) {
        ++waited;
        co_await platform::EndOfFrame();
    }
    if (waited > 0)
        platform::Log::Message(
            "CameraAnchor found ViewportHandler instance after waiting " + std::to_string(waited) +
            " frame(s). You might want to check that ViewportHandler has an earlie execution "
            "order.");
    UpdateAnchor();
    // An empty handle marks that no wait is running any more.
    updateAnchorRoutine = {};
}

void CameraAnchor::UpdateAnchor() {
    ViewportHandler* v = ViewportHandler::Instance.Get();
    if (!v) return;
    glm::vec3 a{0.0f};
    switch (anchorType) {
        case AnchorType::BottomLeft:
            a = v->BottomLeft();
            break;
        case AnchorType::BottomCenter:
            a = v->BottomCenter();
            break;
        case AnchorType::BottomRight:
            a = v->BottomRight();
            break;
        case AnchorType::MiddleLeft:
            a = v->MiddleLeft();
            break;
        case AnchorType::MiddleCenter:
            a = v->MiddleCenter();
            break;
        case AnchorType::MiddleRight:
            a = v->MiddleRight();
            break;
        case AnchorType::TopLeft:
            a = v->TopLeft();
            break;
        case AnchorType::TopCenter:
            a = v->TopCenter();
            break;
        case AnchorType::TopRight:
            a = v->TopRight();
            break;
    }
    SetAnchor(a);
}

void CameraAnchor::SetAnchor(glm::vec3 anchor) {
    // Anchor points have z 0, so the offset alone sets the object's depth.
    glm::vec3 target = anchor + anchorOffset;
    if (transform().Position() != target) transform().SetPosition(target);
}

template <>
struct platform::EnumNames<Constraint> {
    static inline const std::vector<std::string> names{"Landscape", "Portrait"};
};
template <>
struct platform::EnumNames<AnchorType> {
    static inline const std::vector<std::string> names{"BottomLeft", "BottomCenter", "BottomRight",
                                                       "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                       "TopLeft",    "TopCenter",    "TopRight"};
};

// Lists no fields: the base size comes from the camera itself.
LR_REGISTER(CameraController, )
LR_REGISTER(ViewportHandler, f("wireColor", &ViewportHandler::wireColor);
            f("UnitsSize", &ViewportHandler::UnitsSize); f("constraint", &ViewportHandler::constraint);)
LR_REGISTER(CameraAnchor, f("anchorType", &CameraAnchor::anchorType);
            f("anchorOffset", &CameraAnchor::anchorOffset);)
