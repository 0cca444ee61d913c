/*
 * Looks up the line renderer on its own object at creation.
 */
#include "arm/LineController.h"

#include "platform/scene/GameObject.h"

void LineController::OnCreate() {
    lineRenderer = gameObject->GetComponent<platform::LineRenderer>();
}

LR_REGISTER(LineController, )
