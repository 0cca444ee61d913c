// How much larger than laid out the interface's texts are drawn (a larger-text
// setting of the game; 1 as laid out). Each text grows about its rectangle's centre.
#pragma once

namespace platform {

void SetTextScale(float scale);
float TextScale();

}  // namespace platform
