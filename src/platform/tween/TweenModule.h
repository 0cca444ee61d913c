// The engine's tween clock: one TweenManager per engine, advanced once per
// frame after the timed sequences (frame step 4).
#pragma once

#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"

namespace platform {

class TweenModule : public EngineModule {
  public:
    void AfterUpdate(float dt) override { manager.Update(dt); }

    TweenManager manager;
};

// The current engine's tween manager; adds the module on first use.
TweenManager& Tweens();

}  // namespace platform
