// Drawing by registration: each drawable component type registers the
// function that appends its items to the frame's draw list, beside its
// LR_REGISTER:
//
//   void DrawSaw(const Saw& saw, platform::DrawContext& ctx) {
//       platform::SpriteLibrary::Shared().AppendSprite(ctx.list, "saw_blade", ...);
//   }
//   LR_DRAW(Saw, DrawSaw)
//
// RenderModule walks the scene's components in creation order, calls the
// function registered for each one's type (or for its nearest registered
// base type), then the registered passes (the UI's canvases), sorts the list
// and hands it to the backend. It knows no component type itself.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/scene/Component.h"

namespace platform {

class Scene;

// What a draw function knows about the frame being built.
struct DrawContext {
    DrawList& list;
    glm::vec2 viewCenter{0.0f};  // the camera's view, world units
    glm::vec2 viewSize{0.0f};
    double time = 0.0;  // game time, for scrolling patterns
};

// Functions registered per component type, looked up by a component's dynamic
// type: its own type's entry, else the first registered entry whose matcher
// accepts it (a base type). Each dynamic type is resolved once.
template <class Fn>
class TypeTable {
  public:
    void Add(std::type_index type, std::function<bool(const Component&)> matches, Fn fn) {
        entries_.push_back(std::make_unique<Entry>(Entry{type, std::move(matches), std::move(fn)}));
        byType_.clear();
    }
    const Fn* Find(const Component& c) {
        const std::type_index type(typeid(c));
        auto it = byType_.find(type);
        if (it == byType_.end()) {
            const Entry* found = nullptr;
            for (const auto& e : entries_)
                if (e->type == type) found = e.get();
            if (!found)
                for (const auto& e : entries_)
                    if (e->matches(c)) {
                        found = e.get();
                        break;
                    }
            it = byType_.emplace(type, found).first;
        }
        return it->second ? &it->second->fn : nullptr;
    }

  private:
    struct Entry {
        std::type_index type;
        std::function<bool(const Component&)> matches;
        Fn fn;
    };
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<std::type_index, const Entry*> byType_;  // resolved dynamic types (null: none)
};

class DrawRegistry {
  public:
    using DrawFn = std::function<void(const Component&, DrawContext&)>;
    using PassFn = std::function<void(Scene&, DrawList&)>;

    template <class T>
    static bool Add(void (*draw)(const T&, DrawContext&)) {
        AddEntry(
            typeid(T), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
            [draw](const Component& c, DrawContext& ctx) { draw(static_cast<const T&>(c), ctx); });
        return true;
    }
    // A pass over the whole scene, run after the components in registration order.
    static bool AddPass(PassFn pass);

    // The draw function for a component's dynamic type: its own type's, else the
    // first registered base type's; null when the type draws nothing.
    static const DrawFn* Find(const Component& c);
    static const std::vector<PassFn>& Passes();

  private:
    static void AddEntry(std::type_index type, std::function<bool(const Component&)> matches, DrawFn draw);
};

}  // namespace platform

#ifndef LR_CONCAT
#define LR_CONCAT_INNER(a, b) a##b
#define LR_CONCAT(a, b) LR_CONCAT_INNER(a, b)
#endif
#define LR_DRAW(Type, function)                                                                       \
    namespace {                                                                                       \
    [[maybe_unused]] const bool LR_CONCAT(lr_drawn_, __LINE__) = ::platform::DrawRegistry::Add<Type>( \
        static_cast<void (*)(const Type&, ::platform::DrawContext&)>(function));                      \
    }
