// The one pointer (mouse or first finger; multi-touch is off) and the press
// routing to colliders.
//
// The host (SDL) or a replay feeds pointer events through Input::Feed; the
// pointer state (position, held, down/up this frame) changes at once, and the
// InputModule routes the events to colliders in the frame's touch phase:
//  - at pointer down the UI hook may take the press (it returns true); else
//    the topmost collider under the pointer's world point (highest sorting
//    order, then the newest collider) captures the pointer and every
//    component of its object gets OnPress;
//  - every later frame while the pointer is held: OnDrag;
//  - at pointer up: OnRelease (a down and up in the same frame give OnPress
//    then OnRelease).
// Components of an inactive object get no touch events; a collider whose
// object is deactivated while it holds the pointer loses the capture.
// Screen coordinates are pixels with the origin at the top-left, y down.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "platform/Layers.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

namespace platform {

class Collider2D;
class GameObject;

enum class PointerType { Down, Move, Up };

struct PointerEvent {
    PointerType type = PointerType::Move;
    glm::vec2 position{0.0f};
    // True when `position` is in world units: converted to screen pixels by
    // the main camera when fed.
    bool world = false;
};

class Input {
  public:
    // The single entry point of pointer events (host and replays).
    static void Feed(const PointerEvent& event);
    static void Feed(PointerType type, glm::vec2 screenPx) { Feed(PointerEvent{type, screenPx, false}); }

    // Pointer position in screen pixels (y down); the last position fed.
    static glm::vec2 MousePosition();
    // Button 0 is the pointer; other buttons are never pressed.
    static bool GetMouseButtonDown(int button);  // went down this frame
    static bool GetMouseButton(int button);      // held
    static bool GetMouseButtonUp(int button);    // went up this frame
    // 1 while the pointer is held, else 0; 0 for a press that landed on an
    // overlay (CoverPress): what the overlay covers does not count it.
    static int TouchCount();
    // Multi-touch is always off; the flag only records what the game asked for.
    static void SetMultiTouchEnabled(bool enabled);
    static bool MultiTouchEnabled();

    // The UI layer's hook: called at each pointer down with the screen
    // position; returning true takes the press (no collider gets it).
    static void SetUiPressHook(std::function<bool(glm::vec2 screenPx)> hook);
    // The UI says the held press landed on an overlay that covers the
    // screen (an ad, a popup, a dialog): the overlay takes it whole.
    static void CoverPress();
    // True while the pointer is held by a press that landed on an overlay.
    static bool PressCovered();
    // The sorting order of an object for press routing (the renderer sets
    // it; 0 for every object by default).
    static void SetSortingOrderProvider(std::function<int(const GameObject&)> provider);
    // Layers whose colliders can be pressed (default: everything).
    static void SetPressMask(LayerMask mask);

    // The collider holding the pointer, or null.
    static Collider2D* CapturedCollider();
    // True while the pointer is held after a press that neither the UI nor a
    // collider took (it landed on nothing).
    static bool PressUnclaimed();
    // Asks for the unclaimed held press to be routed to colliders again, at
    // the pointer's position, in the next touch phase (for a press that came
    // while its target was hidden and is now shown).
    static void RetryPress();
    // Lets go of the pointer if `collider` holds it, without a release: its
    // object was deactivated (or the collider disabled), so it gets no more
    // drag or release events for this touch.
    static void DropCapture(const Collider2D* collider);

    // Clears the pointer, the queue and the hooks (a new engine does this).
    static void Reset();
    // Ends the frame: clears down/up-this-frame (the InputModule calls it).
    static void EndFrame();

    // For the InputModule: takes the events fed since the last call.
    static std::vector<PointerEvent> TakeEvents();
};

// Routes the pointer to colliders in the touch phase and ends the input frame.
class InputModule : public EngineModule {
  public:
    InputModule();
    void Touch() override;
    void FrameEnd(float dt) override;

  private:
    void Press(glm::vec2 screenPx);
    void PressColliders(glm::vec2 screenPx);
    void Release();
};

}  // namespace platform
