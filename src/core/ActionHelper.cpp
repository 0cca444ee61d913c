/*
 * Runs delayed calls as sequences on one shared object, made on the first call and kept across
 * scenes. Should that object be gone, the next call makes a new one.
 */
#include "core/ActionHelper.h"

#include "platform/scene/Engine.h"

namespace {

class ActionHost : public platform::Component {
  public:
    static constexpr const char* kTypeName = "ActionHelper";
};

platform::Ref<ActionHost> g_host;

platform::Sequence Run(std::function<void()> action, float delay) {
    co_await platform::Seconds(delay);
    // Calling an empty std::function would throw.
    if (action) action();
}

}  // namespace

platform::SequenceHandle ActionHelper::StartAction(std::function<void()> action, float delay) {
    if (!g_host) {
        platform::GameObject* o = platform::Engine::Current().GetScene().CreateObject("ActionHelper");
        o->DontDestroyOnLoad();
        g_host = o->AddComponent<ActionHost>();
    }
    return g_host->StartSequence(Run(std::move(action), delay));
}
