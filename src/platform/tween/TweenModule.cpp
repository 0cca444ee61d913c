#include "platform/tween/TweenModule.h"

namespace platform {

// Finds the manager by module type on each call, caching nothing between engines.
TweenManager& Tweens() {
    Engine& engine = Engine::Current();
    TweenModule* module = engine.GetModule<TweenModule>();
    if (!module) module = engine.AddModule<TweenModule>();
    return module->manager;
}

}  // namespace platform
