// Component types by name, and their fields as templates set them.
//
//   class Saw : public platform::Component {
//       LR_COMPONENT(Saw)
//   public:
//       float speed = 2;
//       platform::Ref<platform::GameObject> target;
//   };
//   LR_REGISTER(Saw, f("speed", &Saw::speed); f("target", &Saw::target);)
//
// A template sets fields by these names; an unregistered type, an unknown
// field or a missing required link (f.Required("target")) fails the load with
// the file and the object named.
#pragma once

#include <climits>
#include <functional>
#include <glm/glm.hpp>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/Color.h"
#include "platform/JsonReader.h"
#include "platform/Layers.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Easing.h"

namespace platform {

class Template;
using TemplateRef = std::shared_ptr<const Template>;

// "file: object \"id\", field \"Type.field\": problem".
using TemplateError = DataError;

// What a field reader knows while a template is being built.
struct LoadContext {
    std::string file;
    std::string object;
    std::string field;
    std::map<std::string, GameObject*> ids;
    std::vector<std::function<void()>> deferred;  // reference resolution, after every object exists

    [[noreturn]] void Fail(const std::string& what) const;
    GameObject* FindId(const std::string& id) const;
    Component* FindComponent(const std::string& ref, const char* wantedType,
                             const std::function<Component*(GameObject&)>& pick) const;
};

template <class T, class Enable = void>
struct FieldReader;

using FieldSetter = std::function<void(Component&, const nlohmann::json&, LoadContext&)>;

// An operation without arguments that scene data may call by name (buttons).
using MethodCall = std::function<void(Component&)>;

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::map<std::string, FieldSetter> fields;
    std::map<std::string, MethodCall> methods;
    // Runs once the whole copy is built and its references resolved; fails
    // the load (through ctx.Fail) on data the component cannot work with.
    std::function<void(Component&, LoadContext&)> check;
    // Links a template must set (a component without them does nothing useful).
    std::vector<std::string> required;
    std::vector<std::string> layers;  // layer names the type's code relies on
};

class ComponentRegistry {
  public:
    static const TypeInfo* Find(const std::string& name);
    static void Add(TypeInfo info);
    static std::vector<std::string> Names();
    // The operation `method` of the registered type `type`, or null.
    static const MethodCall* FindMethod(const std::string& type, const std::string& method);

    template <class C, class F>
    static bool Register(const char* name, F describe);
};

template <class C>
class FieldList {
  public:
    explicit FieldList(TypeInfo& info) : info_(info) {}
    template <class F>
    FieldList& operator()(const char* name, F C::*member) {
        info_.fields[name] = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            FieldReader<F>::Read(j, static_cast<C&>(c).*member, ctx);
        };
        return *this;
    }
    // Marks fields as links every template must set: a component missing one
    // fails the load, naming the file, the object and the field.
    template <class... Names>
    FieldList& Required(Names... names) {
        (info_.required.emplace_back(names), ...);
        return *this;
    }
    // Layer names the type's code uses (Layers::Require): a template holding the type
    // fails its load when layers.json does not name one of them.
    template <class... Names>
    FieldList& Layers(Names... names) {
        (info_.layers.emplace_back(names), ...);
        return *this;
    }
    // A field handled by code (for setters or several members at once).
    FieldList& Custom(const char* name, std::function<void(C&, const nlohmann::json&, LoadContext&)> fn) {
        info_.fields[name] = [fn](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            fn(static_cast<C&>(c), j, ctx);
        };
        return *this;
    }

    // An operation scene data may bind to (a button's onClick).
    template <class R>
    FieldList& Method(const char* name, R (C::*fn)()) {
        info_.methods[name] = [fn](Component& c) { (static_cast<C&>(c).*fn)(); };
        return *this;
    }
    // A load-time test of the finished component (see TypeInfo::check).
    FieldList& Check(std::function<void(C&, LoadContext&)> fn) {
        info_.check = [fn](Component& c, LoadContext& ctx) { fn(static_cast<C&>(c), ctx); };
        return *this;
    }

  private:
    TypeInfo& info_;
};

template <class C, class F>
bool ComponentRegistry::Register(const char* name, F describe) {
    TypeInfo info;
    info.name = name;
    info.create = [] { return std::make_unique<C>(); };
    FieldList<C> list(info);
    describe(list);
    Add(std::move(info));
    return true;
}

// ---- field readers ----

template <>
struct FieldReader<bool> {
    static void Read(const nlohmann::json& j, bool& out, LoadContext& ctx) {
        if (!j.is_boolean()) ctx.Fail("expected true or false");
        out = j.get<bool>();
    }
};

// Numbers must be finite and fit the field's type.
template <class T>
struct FieldReader<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
        constexpr int64_t lo = static_cast<int64_t>(std::numeric_limits<T>::min());
        constexpr int64_t hi =
            static_cast<uint64_t>(std::numeric_limits<T>::max()) > static_cast<uint64_t>(INT64_MAX)
                ? INT64_MAX
                : static_cast<int64_t>(std::numeric_limits<T>::max());
        if (auto problem = json_check::Whole(j, lo, hi)) ctx.Fail(*problem);
        out = static_cast<T>(j.get<int64_t>());
    }
};

template <class T>
struct FieldReader<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
        constexpr double limit = static_cast<double>(std::numeric_limits<T>::max());
        if (auto problem = json_check::Number(j, -limit, limit)) ctx.Fail(*problem);
        out = j.get<T>();
    }
};

// Enums: a number, or a name listed by EnumNames<T>::names (if specialised;
// names stand for 0, 1, 2... in list order). An enum whose members carry
// explicit values lists them in EnumValues<T>::values instead: names map to
// their values, and a number must be one of the values.
template <class T>
struct EnumNames {
    static inline const std::vector<std::string> names{};
};
template <class T>
struct EnumValues {
    static inline const std::vector<std::pair<std::string, int>> values{};
};

template <class T>
struct FieldReader<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
        const auto& values = EnumValues<T>::values;
        if (!values.empty()) {
            std::string listed;
            for (const auto& [name, value] : values) {
                if ((j.is_number_integer() && j.get<int64_t>() == value) ||
                    (j.is_string() && j.get<std::string>() == name)) {
                    out = static_cast<T>(value);
                    return;
                }
                listed += (listed.empty() ? "" : ", ") + name + " = " + std::to_string(value);
            }
            ctx.Fail("expected one of " + listed + ", got " + j.dump());
        }
        if (j.is_number_integer()) {
            if (auto problem = json_check::Whole(j, INT_MIN, INT_MAX)) ctx.Fail(*problem);
            out = static_cast<T>(j.get<int>());
            return;
        }
        if (j.is_string()) {
            const auto& names = EnumNames<T>::names;
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == j.get<std::string>()) {
                    out = static_cast<T>(i);
                    return;
                }
        }
        ctx.Fail("expected an enum value (number or name)");
    }
};

// Easings by name ("OutQuad", "InOutBounce", "Linear"; also "easeOutQuad").
template <>
struct FieldReader<Ease> {
    static void Read(const nlohmann::json& j, Ease& out, LoadContext& ctx) {
        std::optional<Ease> e = j.is_string() ? ParseEase(j.get<std::string>()) : std::nullopt;
        if (!e) ctx.Fail("expected an easing name such as \"OutQuad\" or \"InOutBounce\", got " + j.dump());
        out = *e;
    }
};

// An authored curve: a list of keys (see AnimationCurve::FromJson) or {"keys": [...]}.
template <>
struct FieldReader<AnimationCurve> {
    static void Read(const nlohmann::json& j, AnimationCurve& out, LoadContext& ctx) {
        const nlohmann::json& keys = j.is_object() && j.contains("keys") ? j["keys"] : j;
        std::string error;
        std::optional<AnimationCurve> curve = AnimationCurve::FromJson(keys, &error);
        if (!curve) ctx.Fail("expected an animation curve: " + error);
        out = std::move(*curve);
    }
};

template <>
struct FieldReader<std::string> {
    static void Read(const nlohmann::json& j, std::string& out, LoadContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected a string");
        out = j.get<std::string>();
    }
};

template <>
struct FieldReader<glm::vec2> {
    static void Read(const nlohmann::json& j, glm::vec2& out, LoadContext& ctx);
};
template <>
struct FieldReader<glm::vec3> {
    static void Read(const nlohmann::json& j, glm::vec3& out, LoadContext& ctx);
};
template <>
struct FieldReader<Color> {
    static void Read(const nlohmann::json& j, Color& out, LoadContext& ctx);
};
template <>
struct FieldReader<LayerMask> {
    static void Read(const nlohmann::json& j, LayerMask& out, LoadContext& ctx);
};
template <>
struct FieldReader<TemplateRef> {
    static void Read(const nlohmann::json& j, TemplateRef& out, LoadContext& ctx);
};

template <class T>
struct FieldReader<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected a list");
        out.clear();
        out.resize(j.size());
        std::string field = ctx.field;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            FieldReader<T>::Read(j[i], out[i], ctx);
        }
        ctx.field = field;
    }
};

template <>
struct FieldReader<Ref<GameObject>> {
    static void Read(const nlohmann::json& j, Ref<GameObject>& out, LoadContext& ctx);
};

// A reference to a component: "@id" (the first T on that object) or "@id:Type".
template <class T>
struct FieldReader<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void Read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.Reset();
            return;
        }
        if (!j.is_string() || j.get<std::string>().empty() || j.get<std::string>()[0] != '@')
            ctx.Fail("expected a reference \"@id\" or \"@id:Type\"");
        std::string ref = j.get<std::string>();
        Ref<T>* target = &out;
        ctx.deferred.push_back(
            [target, ref, file = ctx.file, object = ctx.object, field = ctx.field, &ctx]() {
                ctx.file = file;
                ctx.object = object;
                ctx.field = field;
                Component* c = ctx.FindComponent(
                    ref, typeid(T).name(), [](GameObject& o) -> Component* { return o.GetComponent<T>(); });
                T* t = dynamic_cast<T*>(c);
                if (!t) ctx.Fail("\"" + ref + "\" is not a component of the wanted type");
                *target = t;
            });
    }
};

}  // namespace platform

// The frame's hooks a type overrides (Component::Hooks), read from the
// declarations: a hook that neither the type nor a base between it and
// Component declares is still Component's own, empty one. A class derived
// from it without the marker of its own gets every hook.
#define LR_COMPONENT(Type)                                                                                   \
  public:                                                                                                    \
    static constexpr const char* kTypeName = #Type;                                                          \
    const char* TypeName() const override {                                                                  \
        return kTypeName;                                                                                    \
    }                                                                                                        \
    unsigned Hooks() const override {                                                                        \
        using Base = ::platform::Component;                                                                  \
        constexpr unsigned own =                                                                             \
            (std::is_same_v<decltype(&Type::PhysicsStep), void (Base::*)()> ? 0u : Base::kPhysicsStepHook) | \
            (std::is_same_v<decltype(&Type::Update), void (Base::*)()> ? 0u : Base::kUpdateHook) |           \
            (std::is_same_v<decltype(&Type::LateUpdate), void (Base::*)()> ? 0u : Base::kLateUpdateHook);    \
        return typeid(*this) == typeid(Type) ? own : Base::kEveryHook;                                       \
    }                                                                                                        \
                                                                                                             \
  private:

#define LR_CONCAT_INNER(a, b) a##b
#define LR_CONCAT(a, b) LR_CONCAT_INNER(a, b)
#define LR_REGISTER(Type, ...)                                                                              \
    namespace {                                                                                             \
    [[maybe_unused]] const bool LR_CONCAT(lr_registered_, __LINE__) =                                       \
        ::platform::ComponentRegistry::Register<Type>(Type::kTypeName, [](::platform::FieldList<Type>& f) { \
            (void)f;                                                                                        \
            __VA_ARGS__                                                                                     \
        });                                                                                                 \
    }
