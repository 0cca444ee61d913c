// The smallest UI pieces the game logic touches: text with a string, a button
// that can be made unresponsive, and their click listeners. Drawing and the
// full toolkit build on these.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Color.h"
#include "platform/templates/Registry.h"

namespace platform {

class Text : public Component {
    LR_COMPONENT(Text)
public:
    std::string text;
    Color color = Color::White();
    float fontSize = 48.0f;
};

class Button : public Component {
    LR_COMPONENT(Button)
public:
    bool interactable = true;
    // Runs the listeners when the button takes input (the UI calls it on a tap).
    bool Click();
    size_t AddListener(std::function<void()> fn);
    void RemoveAllListeners() { listeners_.clear(); }

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace platform
