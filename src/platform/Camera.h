// The orthographic camera. The screen size is global (the window or the
// headless default of 1080 x 1920 pixels, portrait); screen coordinates are
// pixels with the origin at the top-left and y down. The camera looks along
// -z at its transform's x, y (rotation is ignored); the visible height is
// 2 x orthographicSize world units.
//
// Template fields: "orthographicSize" (default 5).
#pragma once

#include <glm/glm.hpp>

#include "platform/Color.h"
#include "platform/scene/Component.h"
#include "platform/templates/Registry.h"

namespace platform {

class Camera : public Component {
    LR_COMPONENT(Camera)
  public:
    float orthographicSize = 5.0f;
    // What the frame is cleared to where nothing is drawn (scene data: "backgroundColor").
    static constexpr Color kDefaultBackground{0x2a / 255.0f, 0x2f / 255.0f, 0x3a / 255.0f, 1.0f};
    Color backgroundColor = kDefaultBackground;

    static void SetScreenSize(int widthPx, int heightPx);
    static int ScreenWidth();
    static int ScreenHeight();
    int pixelWidth() const { return ScreenWidth(); }
    int pixelHeight() const { return ScreenHeight(); }
    float Aspect() const;  // width / height

    // z of the result is 0.
    glm::vec3 ScreenToWorld(glm::vec2 screenPx) const;
    glm::vec2 WorldToScreen(glm::vec3 world) const;
    // The visible world rectangle.
    glm::vec2 ViewMin() const;
    glm::vec2 ViewMax() const;

    // The first active Camera tagged "MainCamera", else the first active
    // Camera; null when there is none (or no engine).
    static Camera* Main();

    // The same conversions for a camera at `center` with `orthoSize` (used
    // when the scene has no camera).
    static glm::vec3 ScreenToWorld(glm::vec2 screenPx, glm::vec2 center, float orthoSize);
    static glm::vec2 WorldToScreen(glm::vec3 world, glm::vec2 center, float orthoSize);
};

}  // namespace platform
