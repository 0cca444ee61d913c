/*
 * Shows a slider's value by moving anchors only, leaving the rest of both rectangles as authored.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/RectTransform.h"

namespace platform {

// Over a range of 0 to 120, a value of 30 gives t = 0.25: the fill's anchors span the left quarter
// and the handle's both sit at its end. Either rectangle may be unset.
void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin.x = t;
        handle->anchorMax.x = t;
    }
}

}  // namespace platform

LR_REGISTER(platform::Slider, f("minValue", &platform::Slider::minValue);
            f("maxValue", &platform::Slider::maxValue); f("wholeNumbers", &platform::Slider::wholeNumbers);
            f("interactable", &platform::Slider::interactable); f("fillRect", &platform::Slider::fillRect);
            f("handleRect", &platform::Slider::handleRect); f("trackColor", &platform::Slider::trackColor);
            f("fillColor", &platform::Slider::fillColor); f("handleColor", &platform::Slider::handleColor);
            f("offHandleColor", &platform::Slider::offHandleColor);
            f.Custom("value", [](platform::Slider& s, const nlohmann::json& j, platform::LoadContext& ctx) {
                // SetValue clamps to the range held at that moment, so minValue and maxValue have
                // to be in place before it runs.
                float v = 0;
                platform::FieldReader<float>::Read(j, v, ctx);
                s.SetValue(v);
            });)
