#include "platform/ui/Slider.h"

LR_REGISTER(platform::Slider, f("minValue", &platform::Slider::minValue); f("maxValue", &platform::Slider::maxValue);
            f("wholeNumbers", &platform::Slider::wholeNumbers);
            f.Custom("value", [](platform::Slider& s, const nlohmann::json& j, platform::LoadContext& ctx) {
                float v = 0;
                platform::FieldReader<float>::Read(j, v, ctx);
                s.SetValue(v);
            });)
