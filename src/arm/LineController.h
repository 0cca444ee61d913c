// Sits on the arm's line object and keeps its line renderer at hand; the
// hand writes the points.
#pragma once

#include <string>

#include "platform/render/LineRenderer.h"
#include "platform/scene/Component.h"
#include "platform/templates/Registry.h"

class LineController : public platform::Component {
    LR_COMPONENT(LineController)
  public:
    platform::Ref<platform::LineRenderer> lineRenderer;
    // The arm's pattern in the colour-blind look ("stripes", "zigzag"; "" plain).
    std::string colourBlindTexture;
    void OnCreate() override;
    void LateUpdate() override;

  private:
    std::string plainTexture_;
};
