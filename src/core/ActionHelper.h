// Delayed calls: waits `delay` seconds of game time, then runs `action` if set.
// The waits run on one hidden object that survives scene changes.
#pragma once

#include <functional>

#include "platform/scene/Sequence.h"

class ActionHelper {
  public:
    static platform::SequenceHandle StartAction(std::function<void()> action, float delay);
};
