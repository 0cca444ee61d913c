/*
 * Builds UI tweens by giving DOFloat or the general DOFade a getter and a setter over one field.
 * The lambdas hold raw pointers, which relies on the tween ending with the target passed beside
 * them.
 */
#include "platform/ui/UiTweens.h"

#include <memory>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace platform {

// One progress value moves both axes: from (0, 0) to (100, 40), t = 0.25 gives (25, 10).
Tween DOAnchorPos(RectTransform& rect, glm::vec2 to, float duration) {
    // Tweens progress 0 -> 1; the getter runs when the tween starts and takes the start point.
    auto from = std::make_shared<glm::vec2>(rect.anchoredPosition);
    RectTransform* r = &rect;
    return DOFloat(
        rect,
        [r, from] {
            *from = r->anchoredPosition;
            return 0.0f;
        },
        [r, from, to](float t) { r->anchoredPosition = *from + (to - *from) * t; }, 1.0f, duration);
}

Tween DOFillAmount(Image& image, float to, float duration) {
    Image* i = &image;
    return DOFloat(
        image, [i] { return i->fillAmount; }, [i](float v) { i->SetFillAmount(v); }, to, duration);
}

Tween DOFade(CanvasGroup& group, float to, float duration) {
    CanvasGroup* g = &group;
    return DOFade(
        group, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to, duration);
}

}  // namespace platform
