/*
 * Gives behaviours their link to the object, scene and engine around them. Sequence and timer
 * calls go to the current engine with this component as owner, so they throw when no engine
 * exists. The timer stores only a method's name and looks it up through FindMethod() when the call
 * is due, so a method may be registered after Invoke().
 */
#include "platform/scene/Component.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace platform {

Component::~Component() {
    HierarchyVersion::Bump();
}

Transform& Component::transform() const {
    return gameObject->transform;
}

bool Component::IsActiveAndEnabled() const {
    return enabled && gameObject && gameObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    // The flag is set before the scene is told, so code run by the scene sees the new state.
    // Without a scene only the flag changes.
    enabled = value;
    Scene* scene = gameObject ? gameObject->GetScene() : nullptr;
    if (!scene) return;
    if (value)
        scene->ActivateComponent(this);
    else
        scene->DeactivateComponent(this);
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    return Engine::Current().StartSequence(this, std::move(sequence));
}
void Component::StopSequence(SequenceHandle handle) {
    Engine::Current().StopSequence(handle);
}
void Component::StopAllSequences() {
    Engine::Current().StopSequencesOf(this);
}

void Component::RegisterMethod(const std::string& name, std::function<void()> method) {
    methods_[name] = std::move(method);
}
void Component::Invoke(const std::string& name, float delay) {
    Engine::Current().Invoke(this, name, delay, 0.0f, false);
}
void Component::InvokeRepeating(const std::string& name, float delay, float period) {
    Engine::Current().Invoke(this, name, delay, period, true);
}
void Component::CancelInvoke() {
    // A null name cancels every pending call of this component.
    Engine::Current().CancelInvoke(this, nullptr);
}
void Component::CancelInvoke(const std::string& name) {
    Engine::Current().CancelInvoke(this, &name);
}
bool Component::IsInvoking(const std::string& name) const {
    return Engine::Current().IsInvoking(this, name);
}
const std::function<void()>* Component::FindMethod(const std::string& name) const {
    auto it = methods_.find(name);
    // The pointer leads into the map, so registering the name again replaces the function behind
    // it.
    return it == methods_.end() ? nullptr : &it->second;
}

}  // namespace platform
