// A slider's value within its range (drawing and dragging build on it).
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/templates/Registry.h"

namespace platform {

class Slider : public Component {
    LR_COMPONENT(Slider)
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;

    float Value() const { return value_; }
    // Kept within [minValue, maxValue], rounded when wholeNumbers.
    void SetValue(float v) {
        v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
        value_ = wholeNumbers ? std::round(v) : v;
    }

private:
    float value_ = 0.0f;
};

}  // namespace platform
