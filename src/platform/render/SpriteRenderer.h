// Data-only sprite component: the name of a sprite under data/sprites/,
// a tint and a sorting order. The draw pass reads it.
#pragma once

#include <string>

#include "platform/Color.h"
#include "platform/scene/Component.h"
#include "platform/templates/Registry.h"

namespace platform {

class SpriteRenderer : public Component {
    LR_COMPONENT(SpriteRenderer)
  public:
    std::string sprite;
    Color color{1, 1, 1, 1};
    int sortingOrder = 0;
};

}  // namespace platform
