/*
 * Runs button clicks and the press animation, and turns "onClick" scene data into listeners.
 * Loading has two phases: ReadOnClick checks the form of each entry at once, then defers the
 * lookup of its target. The deferred step calls Bind, which adds an ordinary listener, so Click
 * treats bound operations and code listeners alike.
 */
#include "platform/ui/Widgets.h"

#include <algorithm>

#include "platform/scene/Engine.h"

namespace platform {

// The result tells whether the button took the click, so it is true even with no listeners.
bool Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return false;
    // A listener may add or remove listeners, which would break a loop over the list itself. Such
    // changes count from the next click.
    auto copy = listeners_;
    for (auto& fn : copy)
        if (fn) fn();
    return true;
}

size_t Button::AddListener(std::function<void()> fn) {
    listeners_.push_back(std::move(fn));
    return listeners_.size() - 1;
}

void Button::Update() {
    // With 0.08 s and a 0.016 s frame the step is 0.2, so a full press takes five frames. A
    // duration of zero gets there in one.
    float step = pressDuration > 0.0f ? Time::deltaTime / pressDuration : 1.0f;
    float target = pressed_ && interactable ? 1.0f : 0.0f;
    pressAmount_ =
        target > pressAmount_ ? std::min(target, pressAmount_ + step) : std::max(target, pressAmount_ - step);
}

// Without this reset a button disabled while held would come back still shrunk.
void Button::OnDisable() {
    pressed_ = false;
    pressAmount_ = 0.0f;
}

void Button::Bind(Component& target, const std::string& method) {
    const MethodCall* call = ComponentRegistry::FindMethod(target.TypeName(), method);
    if (!call) return;
    // The listener checks the reference at each click, so a target destroyed since then is
    // skipped.
    Ref<Component> ref(&target);
    MethodCall fn = *call;
    bindings_.push_back(std::string(target.TypeName()) + "." + method);
    AddListener([ref, fn] {
        if (Component* c = ref.Get()) fn(*c);
    });
}

namespace {

// "onClick": [{"target": "@id:Type", "method": "Name"}, ...], checked once
// every object of the template exists: the component must be there and its
// type must offer the operation.
void ReadOnClick(Button& button, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected a list of {\"target\": \"@id:Type\", \"method\": \"Name\"}");
    // Each entry adds its index, such as "[1]", to the field name for error messages; the plain
    // name is put back at the end.
    const std::string field = ctx.field;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.field = field + "[" + std::to_string(i) + "]";
        const auto& e = j[i];
        if (!e.is_object() || !e.contains("target") || !e["target"].is_string() || !e.contains("method") ||
            !e["method"].is_string())
            ctx.Fail("expected {\"target\": \"@id:Type\", \"method\": \"Name\"}");
        std::string ref = e["target"].get<std::string>(), method = e["method"].get<std::string>();
        if (ref.empty() || ref[0] != '@' || ref.find(':') == std::string::npos)
            ctx.Fail("\"target\" must name a component: \"@id:Type\", got \"" + ref + "\"");
        Ref<Button> self(&button);
        // By the time this runs, ctx describes another place in the data, so the file, object and
        // field are copied now and restored for errors. ctx itself is held by reference and must
        // outlive the deferred list.
        ctx.deferred.push_back([self, ref, method, file = ctx.file, object = ctx.object, f = ctx.field,
                                &ctx] {
            ctx.file = file;
            ctx.object = object;
            ctx.field = f;
            Component* target = ctx.FindComponent(ref, "component", [](GameObject&) { return nullptr; });
            if (!ComponentRegistry::FindMethod(target->TypeName(), method)) {
                std::string offered;
                if (const TypeInfo* info = ComponentRegistry::Find(target->TypeName()))
                    for (const auto& [name, call] : info->methods)
                        offered += (offered.empty() ? "" : ", ") + name;
                ctx.Fail(std::string(target->TypeName()) + " has no operation \"" + method +
                         "\" a button can call" + (offered.empty() ? "" : " (it offers: " + offered + ")"));
            }
            if (Button* b = self.Get()) b->Bind(*target, method);
        });
    }
    ctx.field = field;
}

}  // namespace
}  // namespace platform

LR_REGISTER(platform::Text, f("text", &platform::Text::text); f("color", &platform::Text::color);
            f("fontSize", &platform::Text::fontSize); f("alignment", &platform::Text::alignment);
            f("bold", &platform::Text::bold); f("richText", &platform::Text::richText);
            f("wrap", &platform::Text::wrap); f("bestFit", &platform::Text::bestFit);)
LR_REGISTER(platform::Button, f("interactable", &platform::Button::interactable);
            f("pressScale", &platform::Button::pressScale);
            f("pressDuration", &platform::Button::pressDuration); f.Custom("onClick", platform::ReadOnClick);)
