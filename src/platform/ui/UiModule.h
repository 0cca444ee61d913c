// Pointer presses on the UI, before the world sees them.
//
// At pointer down the topmost element under the pointer that takes input (a
// Button or Slider that is interactable, or a ScrollRect; none under a
// CanvasGroup that blocks no raycasts or is not interactable) takes the press:
// colliders never get it. An element faded out to nothing takes no press, yet
// the press stops there (a panel on the first frame of its fade-in covers
// what lies beneath). Topmost = highest canvas sorting order, then the
// later canvas, then the later element in hierarchy order. While held a
// button shows its press; a release over the same button clicks it. A drag
// that starts on a button inside a scroll view scrolls it instead, once the
// pointer has moved a few pixels; sliders follow the pointer. A press that
// lands on an overlay (where an element taking presses covers the whole
// screen: an ad's or a panel's backdrop) is the overlay's alone: the touch
// count the game reads does not count it (Input::CoverPress).
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

namespace platform {

class Button;
class ScrollRect;
class Slider;

class UiModule : public EngineModule {
  public:
    UiModule();
    ~UiModule() override;

    // Canvas pixels (y up) of a screen pixel (y down), through the canvas
    // scaler for the current screen size.
    static glm::vec2 ScreenToCanvas(glm::vec2 screenPx);
    // The object that would take a press at this screen pixel, or null.
    static GameObject* PickAt(glm::vec2 screenPx);
    // The first element named `name` that shows (active, on a canvas, not
    // faded out to nothing), or null; `centerPx` gets its centre in screen pixels.
    static GameObject* FindVisible(const std::string& name, glm::vec2* centerPx = nullptr);

    // The press hook: true when the UI takes the press.
    bool Press(glm::vec2 screenPx);
    // Installs the press hook again each frame (an InputModule made later resets it).
    void FrameBegin() override;
    void Touch() override;

    // Canvas pixels the pointer moves before a press inside a scroll view scrolls it.
    float dragThreshold = 12.0f;

  private:
    void Release(glm::vec2 screenPx);
    void SlideTo(Slider& s, glm::vec2 canvasPoint);

    bool pressed_ = false;
    Ref<Button> button_;
    Ref<Slider> slider_;
    Ref<ScrollRect> scroll_;
    bool scrolling_ = false;
    glm::vec2 pressAt_{0.0f};  // canvas
    glm::vec2 lastAt_{0.0f};   // canvas
};

}  // namespace platform
