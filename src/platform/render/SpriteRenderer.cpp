/*
 * Registers the sprite component with its three fields, keyed by the strings given.
 */
#include "platform/render/SpriteRenderer.h"

namespace platform {

LR_REGISTER(SpriteRenderer, f("sprite", &SpriteRenderer::sprite); f("color", &SpriteRenderer::color);
            f("sortingOrder", &SpriteRenderer::sortingOrder);)

}  // namespace platform
