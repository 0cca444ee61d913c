// A picture in its rectangle: a sprite of the SpriteLibrary stretched to the
// rectangle (or fitted, with preserveAspect), or a plain rectangle of `color`
// when there is no sprite. fillAmount with a fill method shows part of it
// (progress bars, radial timers); grey draws it desaturated (locked icons).
#pragma once

#include <string>

#include "platform/Color.h"
#include "platform/render/DrawList.h"
#include "platform/templates/Registry.h"

namespace platform {

template <>
struct EnumNames<FillMethod> {
    static inline const std::vector<std::string> names{"None", "Horizontal", "Vertical", "Radial360"};
};

class Image : public Component {
    LR_COMPONENT(Image)
  public:
    std::string sprite;  // empty: a plain rectangle
    Color color = Color::White();
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;  // write it with SetFillAmount
    // Horizontal: from the left (else right); vertical: from the bottom (else
    // top); radial: from the top.
    bool fillFromStart = true;
    bool fillClockwise = true;
    bool grey = false;
    bool preserveAspect = false;
    // Drawn in the room (no canvas above it): the bar's size in world units.
    glm::vec2 worldSize{1.2f, 0.18f};

    // Resizes the RectTransform to the sprite's native size (size x pixelsPerUnit).
    // False (nothing changed) without a RectTransform or a known sprite.
    bool SetNativeSize();

    // The fill is kept between 0 and 1 as it is written, so a bar that runs
    // down comes to rest at exactly 0.
    void SetFillAmount(float amount) { fillAmount = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount); }
};

}  // namespace platform
