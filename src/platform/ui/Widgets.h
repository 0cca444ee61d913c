// Text and buttons of the UI.
//
// Text draws in its rectangle with the render library's layout (wrapping,
// alignment, <color=...> rich text). A Button takes the press of the pointer
// over its rectangle (see UiModule): while held it shrinks a little, and a
// release over it runs the click listeners. A button that is not interactable
// (or under a CanvasGroup that is not) ignores the pointer and is drawn greyed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Color.h"
#include "platform/templates/Registry.h"

namespace platform {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<TextAnchor> {
    static inline const std::vector<std::string> names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                       "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                       "LowerLeft",  "LowerCenter",  "LowerRight"};
};

class Text : public Component {
    LR_COMPONENT(Text)
  public:
    std::string text;
    Color color = Color::White();
    float fontSize = 48.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool richText = true;
    bool wrap = true;
    bool bestFit = false;  // shrink until the text fits its rectangle
};

class Button : public Component {
    LR_COMPONENT(Button)
  public:
    bool interactable = true;
    float pressScale = 0.92f;     // visual scale while held
    float pressDuration = 0.08f;  // seconds to reach it (and to come back)

    // Runs the listeners when the button takes input (the UI calls it on a tap).
    bool Click();
    size_t AddListener(std::function<void()> fn);
    void RemoveAllListeners() {
        listeners_.clear();
        bindings_.clear();
    }
    // Calls target's registered operation `method` on every click (scene
    // data binds buttons this way: "onClick": [{"target": "@id:Type", "method": "Name"}]).
    void Bind(Component& target, const std::string& method);
    // "Type.Method" of every bound operation, in order.
    const std::vector<std::string>& Bindings() const { return bindings_; }

    // Press feedback (the UiModule sets it while the pointer holds the button).
    void SetPressed(bool pressed) { pressed_ = pressed; }
    bool IsPressed() const { return pressed_; }
    // 1 at rest, pressScale fully pressed.
    float VisualScale() const { return 1.0f + (pressScale - 1.0f) * pressAmount_; }
    void Update() override;
    void OnDisable() override;

  private:
    std::vector<std::function<void()>> listeners_;
    std::vector<std::string> bindings_;
    bool pressed_ = false;
    float pressAmount_ = 0.0f;
};

}  // namespace platform
