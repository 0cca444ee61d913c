/*
 * Walks the objects under the root canvases depth first. WalkCanvases sorts the enabled roots and
 * starts Visit on each with a fresh Element; Visit copies its parent's Element, adjusts rectangle,
 * mapping, alpha and flags, reports it, then recurses, so siblings do not affect one another. An
 * inactive object ends its whole branch.
 */
#include "platform/ui/UiTree.h"

#include <algorithm>

#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIAnimator.h"

namespace platform::ui {
namespace {

void Visit(GameObject& o, const Element& parent, glm::vec2 canvasSize,
           const std::function<void(const Element&)>& visit, bool isRoot) {
    if (!o.ActiveInHierarchy()) return;
    Element e = parent;
    e.object = &o;
    auto* canvas = o.GetComponent<Canvas>();
    // A root canvas fills the given size and ignores its own transform. A nested one is laid out
    // like any element and changes the sorting order, for itself and its children, only when it
    // overrides it.
    if (canvas && canvas->enabled && isRoot) {
        e.rect = {{0, 0}, canvasSize};
        e.toCanvas = {};
        e.sortingOrder = canvas->sortingOrder;
    } else {
        if (auto* rt = o.GetComponent<RectTransform>()) e.rect = rt->RectIn(parent.rect);
        e.toCanvas = parent.toCanvas * ElementLocal(o, e.rect);
        if (canvas && canvas->enabled && canvas->overrideSorting) e.sortingOrder = canvas->sortingOrder;
    }
    for (auto* g : o.GetComponents<CanvasGroup>()) {
        if (!g->enabled) continue;
        // Alphas multiply, so 0.5 inside 0.5 gives 0.25, while a flag turned off above cannot be
        // turned on again below.
        e.alpha *= g->alpha;
        e.interactable = e.interactable && g->interactable;
        e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
    }
    if (auto* anim = o.GetComponent<UIAnimator>(); anim && anim->enabled) e.alpha *= anim->Alpha();
    visit(e);
    // Children may be re-parented by a visitor's callbacks: walk a copy.
    std::vector<Transform*> children = o.transform.Children();
    for (Transform* child : children) Visit(*child->gameObject, e, canvasSize, visit, false);
}

}  // namespace

void WalkCanvases(Scene& scene, glm::vec2 canvasSize, const std::function<void(const Element&)>& visit) {
    std::vector<Canvas*> roots;
    for (Canvas* c : scene.FindAll<Canvas>()) {
        if (!c->enabled) continue;
        if (c->IsRoot()) roots.push_back(c);
    }
    // The sort must be stable: canvases with equal sorting order keep the order FindAll gave them.
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    Element top;
    top.rect = {{0, 0}, canvasSize};
    for (Canvas* c : roots) Visit(*c->gameObject, top, canvasSize, visit, true);
}

}  // namespace platform::ui
