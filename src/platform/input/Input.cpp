/*
 * Turns fed pointer events into OnPress, OnDrag and OnRelease calls on the components of one
 * captured object. All state sits in one shared struct: Feed updates it at once and queues the
 * event, and Touch later drains the queue and routes it. A query can therefore report a press
 * before any collider has heard of it. FrameEnd clears the down and up flags, so it has to come
 * after the frame's Touch and other readers.
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"

namespace platform {
namespace {

struct PointerState {
    glm::vec2 position{0.0f};
    bool held = false;
    bool down = false;  // this frame
    bool up = false;    // this frame
    bool multiTouch = false;
    std::vector<PointerEvent> events;
    std::function<bool(glm::vec2)> uiHook;
    std::function<int(const GameObject&)> sortingOrder;
    LayerMask pressMask = LayerMask::Everything();
    Ref<Collider2D> captured;
    bool unclaimed = false;  // the held press went to nothing
    bool retry = false;      // route it again in the next touch phase
    bool covered = false;    // the held press landed on an overlay
};

PointerState& State() {
    static PointerState s;
    return s;
}

// Without a main camera both conversions use the same fixed view, so a world point turned into
// pixels by Feed maps back to the same place when it is routed.
glm::vec3 ToWorld(glm::vec2 px) {
    if (Camera* c = Camera::Main()) return c->ScreenToWorld(px);
    return Camera::ScreenToWorld(px, {0.0f, 0.0f}, 5.0f);
}

glm::vec2 ToScreen(glm::vec2 w) {
    if (Camera* c = Camera::Main()) return c->WorldToScreen(glm::vec3(w, 0.0f));
    return Camera::WorldToScreen(glm::vec3(w, 0.0f), {0.0f, 0.0f}, 5.0f);
}

// Targets are collected first because a hook may add or remove components, which would upset a
// loop over the live list. Each Ref is resolved again just before its call.
void SendToObject(GameObject* o, void (Component::*hook)()) {
    if (!o) return;
    std::vector<Ref<Component>> targets;
    for (auto& c : o->Components())
        if (!c->IsDestroyRequested()) targets.emplace_back(c.get());
    for (auto& t : targets) {
        Component* c = t.Get();
        // An earlier component's hook may have deactivated the object.
        if (c && c->gameObject->ActiveInHierarchy()) (c->*hook)();
    }
}

}  // namespace

void Input::Feed(const PointerEvent& event) {
    PointerState& s = State();
    PointerEvent e = event;
    if (e.world) {
        e.position = ToScreen(e.position);
        e.world = false;
    }
    switch (e.type) {
        case PointerType::Down:
            // The rewritten type is what gets queued, so Down, Down, Up, Up is routed as Down,
            // Move, Up: the last Up finds nothing held and is dropped along with its position.
            if (s.held)
                e.type = PointerType::Move;  // one pointer: a second finger only moves it
            else
                s.held = s.down = true, s.covered = false;
            break;
        case PointerType::Up:
            if (!s.held) return;
            s.held = false;
            s.up = true;
            s.unclaimed = s.retry = s.covered = false;
            break;
        case PointerType::Move:
            break;
    }
    s.position = e.position;
    s.events.push_back(e);
}

glm::vec2 Input::MousePosition() {
    return State().position;
}
bool Input::GetMouseButtonDown(int b) {
    return b == 0 && State().down;
}
bool Input::GetMouseButton(int b) {
    return b == 0 && State().held;
}
bool Input::GetMouseButtonUp(int b) {
    return b == 0 && State().up;
}
int Input::TouchCount() {
    return State().held && !State().covered ? 1 : 0;
}
void Input::CoverPress() {
    if (State().held) State().covered = true;
}
bool Input::PressCovered() {
    return State().held && State().covered;
}
void Input::SetMultiTouchEnabled(bool e) {
    State().multiTouch = e;
}
bool Input::MultiTouchEnabled() {
    return State().multiTouch;
}
void Input::SetUiPressHook(std::function<bool(glm::vec2)> hook) {
    State().uiHook = std::move(hook);
}
void Input::SetSortingOrderProvider(std::function<int(const GameObject&)> p) {
    State().sortingOrder = std::move(p);
}
void Input::SetPressMask(LayerMask mask) {
    State().pressMask = mask;
}
Collider2D* Input::CapturedCollider() {
    return State().captured.Get();
}
// Held is tested too: when a down and up arrive together, Touch routes the press after Feed has
// handled the release, which can leave unclaimed set.
bool Input::PressUnclaimed() {
    return State().held && State().unclaimed;
}
void Input::RetryPress() {
    if (PressUnclaimed()) State().retry = true;
}
// The pointer stays held and the press does not become unclaimed, so RetryPress cannot hand it to
// another collider.
void Input::DropCapture(const Collider2D* collider) {
    if (collider && State().captured.Get() == collider) State().captured.Reset();
}
void Input::Reset() {
    State() = PointerState{};
}
void Input::EndFrame() {
    State().down = false;
    State().up = false;
}
std::vector<PointerEvent> Input::TakeEvents() {
    auto out = std::move(State().events);
    State().events.clear();
    return out;
}

// This also wipes hooks, sorting provider and press mask, so set those after the module is
// constructed.
InputModule::InputModule() {
    Input::Reset();
}

void InputModule::Touch() {
    bool pressed = false;
    std::vector<PointerEvent> events = Input::TakeEvents();
    PointerState& s = State();
    if (s.retry) {
        s.retry = false;
        bool newDown = std::any_of(events.begin(), events.end(),
                                   [](const PointerEvent& e) { return e.type == PointerType::Down; });
        // A queued Down routes itself below; retrying as well would press twice. The retry skips
        // the UI hook and uses the latest position, not where the press began.
        if (s.held && s.unclaimed && !newDown) {
            PressColliders(s.position);
            pressed = true;
        }
    }
    for (const PointerEvent& e : events) {
        if (e.type == PointerType::Down) {
            Press(e.position);
            pressed = true;
        } else if (e.type == PointerType::Up) {
            Release();
            pressed = true;  // no drag in the frame of a release
        }
    }
    // Drags are sent once per frame, however many moves were fed and even with none, starting the
    // frame after the press.
    if (!pressed && Input::GetMouseButton(0))
        if (Collider2D* c = State().captured.Get()) SendToObject(c->gameObject, &Component::OnDrag);
}

void InputModule::FrameEnd(float) {
    Input::EndFrame();
}

void InputModule::Press(glm::vec2 screenPx) {
    PointerState& s = State();
    // Cleared before the hook runs, so a press the UI takes leaves no old collider receiving
    // drags.
    s.captured.Reset();
    s.unclaimed = false;
    if (s.uiHook && s.uiHook(screenPx)) return;
    PressColliders(screenPx);
}

void InputModule::PressColliders(glm::vec2 screenPx) {
    PointerState& s = State();
    s.unclaimed = true;
    glm::vec3 w = ToWorld(screenPx);
    Collider2D* best = nullptr;
    int bestOrder = 0;
    for (Collider2D* c : Physics2D::OverlapPointAll({w.x, w.y}, s.pressMask)) {
        int order = s.sortingOrder ? s.sortingOrder(*c->gameObject) : 0;
        // Testing for no best yet lets negative orders win. With orders 3, 5, 5 and ids 10, 12,
        // 11, the collider with id 12 is chosen.
        if (!best || order > bestOrder || (order == bestOrder && c->InstanceId() > best->InstanceId())) {
            best = c;
            bestOrder = order;
        }
    }
    if (!best) return;
    s.unclaimed = false;
    // Set before OnPress, so a hook that drops the capture is not overruled afterwards.
    s.captured = best;
    SendToObject(best->gameObject, &Component::OnPress);
}

void InputModule::Release() {
    Collider2D* c = State().captured.Get();
    // Let go before OnRelease runs, so the hooks already see a free pointer.
    State().captured.Reset();
    if (c) SendToObject(c->gameObject, &Component::OnRelease);
}

}  // namespace platform
