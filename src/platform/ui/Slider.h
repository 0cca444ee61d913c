// A slider's value within its range. The pointer drags it (see UiModule): a
// press or drag on the slider's rectangle sets the value from the pointer's
// x, left = minValue. With fillRect / handleRect set, their anchors follow
// the value (the fill stretches from the left, the handle sits at the value);
// with neither set the slider draws its own track, fill and handle. A
// whole-number slider over two values is a switch and draws as one: an
// outlined pill, the handle inside it on the left in offHandleColor when off,
// on the right of a track in fillColor when on.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/Color.h"
#include "platform/templates/Registry.h"

namespace platform {

class RectTransform;

class Slider : public Component {
    LR_COMPONENT(Slider)
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Color trackColor{0.23f, 0.19f, 0.29f, 1.0f};
    Color fillColor{1.0f, 0.84f, 0.29f, 1.0f};
    Color handleColor = Color::White();
    Color offHandleColor{0.61f, 0.58f, 0.67f, 1.0f};  // a switch's handle while off

    bool IsSwitch() const { return wholeNumbers && std::fabs(maxValue - minValue) == 1.0f; }

    float Value() const { return value_; }
    // Kept within [minValue, maxValue], rounded when wholeNumbers; listeners
    // run when the value changes.
    void SetValue(float v) {
        v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
        v = wholeNumbers ? std::round(v) : v;
        if (v == value_) return;
        value_ = v;
        UpdateVisuals();
        auto copy = listeners_;
        for (auto& fn : copy)
            if (fn) fn(value_);
    }
    // 0 at minValue, 1 at maxValue.
    float NormalizedValue() const {
        return maxValue == minValue ? 0.0f
                                    : std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
    }
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }
    size_t AddListener(std::function<void(float)> fn) {
        listeners_.push_back(std::move(fn));
        return listeners_.size() - 1;
    }
    // Moves fillRect's and handleRect's anchors to the value.
    void UpdateVisuals();
    void OnStart() override { UpdateVisuals(); }

  private:
    float value_ = 0.0f;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace platform
