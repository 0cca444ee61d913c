// Where the renderer draws things: the one place every drawable reads its
// world pose from. Bodies moved by physics are drawn between their poses
// before and after the last physics step, by how far the frame's time has
// run past that step (Engine::StepFraction), so motion looks smooth when
// the display's rate is not the physics rate. Everything on such a body
// (children, colliders, sprites, rigs) moves with it, and a world point that
// lies exactly on the body (the end of an arm's line at its hand) goes with
// it too. Game logic never sees any of this: it reads the true poses.
//
// Outside a DrawPose::Frame (screenshots, tests) things are drawn where they are.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "platform/render/DrawList.h"

namespace platform {

class GameObject;
class Scene;

class DrawPose {
  public:
    // The poses of one drawing pass, `fraction` of a step past the last one.
    class Frame {
      public:
        Frame(Scene& scene, float fraction);
        ~Frame();
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;

      private:
        Frame* outer_;
    };

    // The object's world transform as drawn (translate, rotate, mirror, scale).
    static Affine2 ObjectAffine(const GameObject& o);
    // Maps the object's true world geometry to where it is drawn.
    static Affine2 Correction(const GameObject& o);
    // A world point as drawn: moved with a body whose true position it is.
    static glm::vec2 WorldPoint(glm::vec2 p);
    // True while a pass draws some body away from its true pose.
    static bool Active();

  private:
    struct Moved {
        const GameObject* object;
        glm::vec2 truePosition, drawnPosition;
        Affine2 correction;
    };
    static std::vector<Moved>& Current();
};

}  // namespace platform
