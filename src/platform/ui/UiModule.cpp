#include "platform/ui/UiModule.h"

#include "platform/Camera.h"
#include "platform/input/Input.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiTree.h"
#include "platform/ui/Widgets.h"

namespace platform {
namespace {

int ScreenW() {
    return std::max(Camera::ScreenWidth(), 1);
}
int ScreenH() {
    return std::max(Camera::ScreenHeight(), 1);
}

bool TakesInput(const GameObject& o) {
    if (auto* b = o.GetComponent<Button>(); b && b->enabled && b->interactable) return true;
    if (auto* s = o.GetComponent<Slider>(); s && s->enabled && s->interactable) return true;
    if (auto* r = o.GetComponent<ScrollRect>(); r && r->enabled && r->interactable) return true;
    return false;
}

// Whether the element's drawn rectangle covers the whole canvas.
bool CoversCanvas(const ui::Element& e) {
    const glm::vec2 size = ui::CurrentCanvasSize();
    glm::vec2 lo{1e9f}, hi{-1e9f};
    for (glm::vec2 c : {e.rect.min, e.rect.max, glm::vec2(e.rect.min.x, e.rect.max.y),
                        glm::vec2(e.rect.max.x, e.rect.min.y)}) {
        const glm::vec2 p = e.toCanvas.Apply(c);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return lo.x <= 1.0f && lo.y <= 1.0f && hi.x >= size.x - 1.0f && hi.y >= size.y - 1.0f;
}

// The element a press at this canvas point stops at: the last hit in drawing
// order. `covered` tells whether an element that takes presses over the
// whole screen lies there too (an overlay's backdrop: the press is the
// overlay's, whichever of its parts took it). It may be fully transparent (a panel on the first frame of its
// fade-in): such an element takes no press itself, but the press does not
// reach what it covers either. A group on its way out is made not
// interactable, so presses pass it.
const ui::Element* Pick(glm::vec2 canvasPoint, ui::Element& out, bool* covered = nullptr) {
    if (!Engine::HasCurrent()) return nullptr;
    bool found = false;
    int bestOrder = 0;
    ui::WalkCanvases(Engine::Current().GetScene(), ui::CurrentCanvasSize(), [&](const ui::Element& e) {
        if (!e.interactable || !e.blocksRaycasts || !TakesInput(*e.object) || !e.Hit(canvasPoint)) return;
        if (covered && !*covered) *covered = CoversCanvas(e);
        if (found && e.sortingOrder < bestOrder) return;
        out = e;
        bestOrder = e.sortingOrder;
        found = true;
    });
    return found ? &out : nullptr;
}

// Whether `o` could take a press anywhere now: shown, interactable, not hidden by its groups.
bool StillPressable(const GameObject* o) {
    if (!Engine::HasCurrent()) return false;
    bool found = false;
    ui::WalkCanvases(Engine::Current().GetScene(), ui::CurrentCanvasSize(), [&](const ui::Element& e) {
        if (e.object == o && e.interactable && e.blocksRaycasts && e.alpha > 0.0f && TakesInput(*e.object))
            found = true;
    });
    return found;
}

}  // namespace

UiModule::UiModule() {
    Input::SetUiPressHook([this](glm::vec2 p) { return Press(p); });
}

void UiModule::FrameBegin() {
    Input::SetUiPressHook([this](glm::vec2 p) { return Press(p); });
}

UiModule::~UiModule() {
    Input::SetUiPressHook(nullptr);
}

glm::vec2 UiModule::ScreenToCanvas(glm::vec2 screenPx) {
    CanvasScaler scaler;
    glm::vec2 down = scaler.CanvasToPixel(ScreenW(), ScreenH()).Inverse().Apply(screenPx);
    return {down.x, scaler.CanvasSize(ScreenW(), ScreenH()).y - down.y};
}

GameObject* UiModule::PickAt(glm::vec2 screenPx) {
    ui::Element e;
    return Pick(ScreenToCanvas(screenPx), e) && e.alpha > 0.0f ? e.object : nullptr;
}

GameObject* UiModule::FindVisible(const std::string& name, glm::vec2* centerPx) {
    if (!Engine::HasCurrent()) return nullptr;
    GameObject* found = nullptr;
    glm::vec2 center{0.0f};
    ui::WalkCanvases(Engine::Current().GetScene(), ui::CurrentCanvasSize(), [&](const ui::Element& e) {
        if (found || e.alpha <= 0.0f || e.object->name != name) return;
        found = e.object;
        center = e.toCanvas.Apply(e.rect.Center());
    });
    if (found && centerPx) {
        CanvasScaler scaler;
        glm::vec2 canvas = scaler.CanvasSize(ScreenW(), ScreenH());
        *centerPx = scaler.CanvasToPixel(ScreenW(), ScreenH()).Apply({center.x, canvas.y - center.y});
    }
    return found;
}

bool UiModule::Press(glm::vec2 screenPx) {
    glm::vec2 at = ScreenToCanvas(screenPx);
    ui::Element e;
    bool covered = false;
    if (!Pick(at, e, &covered)) return false;
    // On an overlay: what it covers does not see the press at all (a hint
    // waiting for the first touch of a level keeps waiting).
    if (covered) Input::CoverPress();
    if (Button* old = button_.Get()) old->SetPressed(false);
    pressed_ = true;
    scrolling_ = false;
    pressAt_ = lastAt_ = at;
    button_.Reset();
    slider_.Reset();
    scroll_.Reset();
    // Nothing invisible takes a press (a hidden button, a panel not yet faded
    // in); the press ends there.
    if (e.alpha <= 0.0f) return true;
    GameObject& o = *e.object;
    if (auto* b = o.GetComponent<Button>(); b && b->enabled && b->interactable) {
        button_ = b;
        b->SetPressed(true);
    } else if (auto* s = o.GetComponent<Slider>(); s && s->enabled && s->interactable) {
        slider_ = s;
        SlideTo(*s, at);
    }
    if (!slider_) {
        // The nearest scroll view around the pressed element (or the element itself).
        for (const Transform* t = &o.transform; t; t = t->Parent())
            if (auto* r = t->gameObject->GetComponent<ScrollRect>(); r && r->enabled && r->interactable) {
                scroll_ = r;
                break;
            }
        if (!button_) scrolling_ = static_cast<bool>(scroll_);
    }
    return true;
}

void UiModule::SlideTo(Slider& s, glm::vec2 canvasPoint) {
    glm::vec2 size = ui::CurrentCanvasSize();
    UiRect r = ui::LayoutRect(*s.gameObject, size);
    glm::vec2 local = ui::ElementToCanvas(*s.gameObject, size).Inverse().Apply(canvasPoint);
    if (r.Size().x > 0.0f) s.SetNormalizedValue((local.x - r.min.x) / r.Size().x);
}

void UiModule::Touch() {
    if (!pressed_) return;
    glm::vec2 at = ScreenToCanvas(Input::MousePosition());
    if (!Input::GetMouseButton(0)) {
        Release(Input::MousePosition());
        return;
    }
    if (Slider* s = slider_.Get()) {
        SlideTo(*s, at);
    } else if (ScrollRect* r = scroll_.Get()) {
        if (!scrolling_ && glm::length(at - pressAt_) > dragThreshold) {
            scrolling_ = true;
            if (Button* b = button_.Get()) b->SetPressed(false);
            button_.Reset();
            lastAt_ = pressAt_;  // the threshold's travel scrolls too
        }
        if (scrolling_) r->ScrollBy(at.y - lastAt_.y);
    }
    lastAt_ = at;
}

void UiModule::Release(glm::vec2 screenPx) {
    pressed_ = false;
    scrolling_ = false;
    Button* b = button_.Get();
    button_.Reset();
    slider_.Reset();
    scroll_.Reset();
    if (!b) return;
    b->SetPressed(false);
    // Clicks when released over the button while it still takes input. A
    // finger that stayed where it pressed also clicks a button that moved
    // away under it (a panel still sliding in), unless another control has
    // come under the finger meanwhile.
    ui::Element e;
    glm::vec2 at = ScreenToCanvas(screenPx);
    const bool picked = Pick(at, e);
    if (picked && e.object == b->gameObject && e.alpha > 0.0f) {
        b->Click();
    } else if (!picked && glm::length(at - pressAt_) <= dragThreshold && StillPressable(b->gameObject)) {
        b->Click();
    }
}

}  // namespace platform
