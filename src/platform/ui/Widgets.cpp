#include "platform/ui/Widgets.h"

namespace platform {

bool Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return false;
    auto copy = listeners_;
    for (auto& fn : copy)
        if (fn) fn();
    return true;
}

size_t Button::AddListener(std::function<void()> fn) {
    listeners_.push_back(std::move(fn));
    return listeners_.size() - 1;
}

}  // namespace platform

LR_REGISTER(platform::Text, f("text", &platform::Text::text); f("color", &platform::Text::color);
            f("fontSize", &platform::Text::fontSize);)
LR_REGISTER(platform::Button, f("interactable", &platform::Button::interactable);)
