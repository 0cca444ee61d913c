#include "platform/ui/Widgets.h"

#include <algorithm>

#include "platform/scene/Engine.h"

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

void Button::Update() {
    float step = pressDuration > 0.0f ? Time::deltaTime / pressDuration : 1.0f;
    float target = pressed_ && interactable ? 1.0f : 0.0f;
    pressAmount_ =
        target > pressAmount_ ? std::min(target, pressAmount_ + step) : std::max(target, pressAmount_ - step);
}

void Button::OnDisable() {
    pressed_ = false;
    pressAmount_ = 0.0f;
}

}  // namespace platform

LR_REGISTER(platform::Text, f("text", &platform::Text::text); f("color", &platform::Text::color);
            f("fontSize", &platform::Text::fontSize); f("alignment", &platform::Text::alignment);
            f("bold", &platform::Text::bold); f("richText", &platform::Text::richText);
            f("wrap", &platform::Text::wrap); f("bestFit", &platform::Text::bestFit);)
LR_REGISTER(platform::Button, f("interactable", &platform::Button::interactable);
            f("pressScale", &platform::Button::pressScale);
            f("pressDuration", &platform::Button::pressDuration);)
