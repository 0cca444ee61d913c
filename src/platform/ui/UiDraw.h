// Draws the UI: every active canvas's elements as screen items over the world.
#pragma once

#include "platform/render/DrawList.h"

namespace platform {

class GameObject;
class Scene;

namespace ui {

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
