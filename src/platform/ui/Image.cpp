/*
 * Sizes an image's rectangle from its sprite and registers the image's fields by name.
 */
#include "platform/ui/Image.h"

#include "platform/render/SpriteLibrary.h"
#include "platform/ui/RectTransform.h"

namespace platform {

bool Image::SetNativeSize() {
    // Both lookups may come back null; they are tested together so that sizeDelta is untouched on
    // failure.
    auto* rt = gameObject ? gameObject->GetComponent<RectTransform>() : nullptr;
    const Sprite* s = sprite.empty() ? nullptr : SpriteLibrary::Shared().Find(sprite);
    if (!rt || !s) return false;
    glm::vec2 native = s->size * s->pixelsPerUnit;
    // With stretched anchors sizeDelta is relative to the anchors' box.
    glm::vec2 box = rt->Rect().Size() - rt->sizeDelta;
    // A size of 2 x 1 at 100 pixelsPerUnit gives 200 x 100. In an anchors' box 300 wide,
    // sizeDelta.x becomes -100.
    rt->sizeDelta = native - box;
    return true;
}

}  // namespace platform

LR_REGISTER(platform::Image, f("sprite", &platform::Image::sprite); f("color", &platform::Image::color);
            f("fillMethod", &platform::Image::fillMethod); f("fillAmount", &platform::Image::fillAmount);
            f("fillFromStart", &platform::Image::fillFromStart);
            f("fillClockwise", &platform::Image::fillClockwise); f("grey", &platform::Image::grey);
            f("worldSize", &platform::Image::worldSize);
            f("preserveAspect", &platform::Image::preserveAspect);)
