// Draws the UI: every active canvas's elements as screen items over the world.
#pragma once

#include <functional>
#include <typeindex>
#include <typeinfo>

#include "platform/render/DrawList.h"
#include "platform/ui/UiTree.h"

namespace platform {

class Component;
class GameObject;
class Scene;

namespace ui {

// What a canvas element's draw function paints with: the list, the canvas
// height (layout is y up, screen items y down) and the running order of the
// canvas's items (take one per item: order++).
struct CanvasPainter {
    DrawList& list;
    float height;
    int order = 0;

    Affine2 Flip() const { return {1, 0, 0, -1, 0, height}; }
    // The element's mapping expressed on y-down coordinates.
    Affine2 ScreenTransform(const Element& e) const { return Flip() * e.toCanvas * Flip(); }
    UiRect Down(const UiRect& r) const { return {{r.min.x, height - r.max.y}, {r.max.x, height - r.min.y}}; }
};

// Drawing on a canvas by registration, as LR_DRAW does for the world: each
// kind of element component (Image, Text, Slider...) registers the function
// that paints it; `disabled` tells a button that takes no input.
//
//   void DrawBadge(const Badge& b, const ui::Element& e, ui::CanvasPainter& p, bool disabled);
//   LR_CANVAS_DRAW(Badge, DrawBadge)
class CanvasDrawRegistry {
  public:
    using DrawFn = std::function<void(const Component&, const Element&, CanvasPainter&, bool disabled)>;
    template <class T>
    static bool Add(void (*draw)(const T&, const Element&, CanvasPainter&, bool)) {
        AddEntry(
            typeid(T), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
            [draw](const Component& c, const Element& e, CanvasPainter& p, bool disabled) {
                draw(static_cast<const T&>(c), e, p, disabled);
            });
        return true;
    }
    // The function for a component's type (or its nearest registered base); null when none.
    static const DrawFn* Find(const Component& c);

  private:
    static void AddEntry(std::type_index type, std::function<bool(const Component&)> matches, DrawFn draw);
};

// Appends every enabled canvas of the current engine's scene (no engine: nothing)
// for the list's target size: canvases by sorting order (the item layer),
// elements in hierarchy order. Images draw their sprite or a plain rectangle,
// filled and greyed as set; texts in their rectangles; sliders without
// their own fill and handle objects draw a track, fill and handle.
void AppendCanvases(DrawList& list);
void AppendCanvases(Scene& scene, DrawList& list);

// True when the object is under (or is) a Canvas: the UI draws it.
bool UnderCanvas(const GameObject& o);

}  // namespace ui
}  // namespace platform

#ifndef LR_CONCAT
#define LR_CONCAT_INNER(a, b) a##b
#define LR_CONCAT(a, b) LR_CONCAT_INNER(a, b)
#endif
#define LR_CANVAS_DRAW(Type, function)                                              \
    namespace {                                                                     \
    [[maybe_unused]] const bool LR_CONCAT(lr_canvas_drawn_, __LINE__) =             \
        ::platform::ui::CanvasDrawRegistry::Add<Type>(                              \
            static_cast<void (*)(const Type&, const ::platform::ui::Element&,       \
                                 ::platform::ui::CanvasPainter&, bool)>(function)); \
    }
