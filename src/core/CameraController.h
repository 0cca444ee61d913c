// Camera framing: widens the view on screens narrower than 9:16 so a
// chapter's full width stays visible (the view is the part of the screen
// above the ad banner, refitted whenever it changes), and moves the camera between three
// horizontal positions. ViewportHandler and CameraAnchor fit a view by world
// units and pin objects to its nine anchor points.
#pragma once

#include <glm/glm.hpp>

#include "platform/Camera.h"
#include "platform/Color.h"
#include "platform/templates/Registry.h"
#include "platform/tween/Tween.h"

class CameraController : public platform::Component {
    LR_COMPONENT(CameraController)
  public:
    static constexpr float m_screenDefaultRatio = 0.5625f;
    platform::Ref<platform::Camera> camera;
    platform::Transform* _originPos = nullptr;

    void OnCreate() override;
    void OnStart() override;
    // Frames the room again on the frame the view changes (the ad banner
    // appearing or going, a resized window).
    void LateUpdate() override;

    float GetCurrentScreenRatio() const;
    void MoveCameraToMidle();
    void MoveCameraToRight();
    void MoveCameraToLeft();
    void SetCameraToLeft();

  private:
    void MoveX(float x);
    void FitView();
    platform::Tween move_;
    float baseSize_ = 0.0f;  // the scene's size, for a 9:16 view
    int framedWidth_ = 0, framedHeight_ = 0;
};

enum class Constraint { Landscape = 0, Portrait = 1 };

class ViewportHandler : public platform::Component {
    LR_COMPONENT(ViewportHandler)
  public:
    static inline platform::Ref<ViewportHandler> Instance;

    platform::Color wireColor{1, 1, 1, 1};
    float UnitsSize = 1.0f;
    Constraint constraint = Constraint::Portrait;
    platform::Ref<platform::Camera> camera;
    float _width = 0, _height = 0;
    glm::vec3 _bl{0}, _bc{0}, _br{0}, _ml{0}, _mc{0}, _mr{0}, _tl{0}, _tc{0}, _tr{0};

    void OnCreate() override;
    void ComputeResolution();

    float Width() const { return _width; }
    float Height() const { return _height; }
    glm::vec3 BottomLeft() const { return _bl; }
    glm::vec3 BottomCenter() const { return _bc; }
    glm::vec3 BottomRight() const { return _br; }
    glm::vec3 MiddleLeft() const { return _ml; }
    glm::vec3 MiddleCenter() const { return _mc; }
    glm::vec3 MiddleRight() const { return _mr; }
    glm::vec3 TopLeft() const { return _tl; }
    glm::vec3 TopCenter() const { return _tc; }
    glm::vec3 TopRight() const { return _tr; }
};

enum class AnchorType {
    BottomLeft = 0,
    BottomCenter = 1,
    BottomRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    TopLeft = 6,
    TopCenter = 7,
    TopRight = 8
};

class CameraAnchor : public platform::Component {
    LR_COMPONENT(CameraAnchor)
  public:
    AnchorType anchorType = AnchorType::MiddleCenter;
    glm::vec3 anchorOffset{0.0f};
    platform::SequenceHandle updateAnchorRoutine;

    void OnStart() override;
    void UpdateAnchor();
    void SetAnchor(glm::vec3 anchor);

  private:
    platform::Sequence UpdateAnchorAsync();
};
