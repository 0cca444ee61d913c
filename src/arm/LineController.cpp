/*
 * Chooses the line's texture anew every frame, the colour-blind pattern or the plain one, so a
 * changed setting shows at once.
 */
#include "arm/LineController.h"

#include "platform/scene/GameObject.h"
#include "ui/Accessibility.h"

void LineController::OnCreate() {
    lineRenderer = gameObject->GetComponent<platform::LineRenderer>();
    // Must be saved before LateUpdate first overwrites the renderer's texture.
    if (lineRenderer) plainTexture_ = lineRenderer->texture;
}

void LineController::LateUpdate() {
    if (!lineRenderer || colourBlindTexture.empty()) return;
    lineRenderer->texture = Accessibility::ColourBlind() ? colourBlindTexture : plainTexture_;
}

LR_REGISTER(LineController, f("colourBlindTexture", &LineController::colourBlindTexture);)
