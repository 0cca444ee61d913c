// The look every sprite is drawn in: while one is set (SetSpriteLook("cb")),
// a sprite "<name>_<look>" is drawn in place of "<name>" where the library
// has it. "" is the plain look. The game sets it (a colour-blind look).
#pragma once

#include <string>

namespace platform {

void SetSpriteLook(const std::string& look);
const std::string& SpriteLook();

}  // namespace platform
