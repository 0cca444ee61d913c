// A skeleton on a scene object: loads its rig by name from
// data/skeletons/<skeleton>.json, applies the start skin and animation, and
// advances the animation every frame by the frame time × timeScale.
//
// Level data:
//   {"type": "SkeletonAnimation", "skeleton": "player", "skin": "1",
//    "animationName": "idle-frown", "loop": true, "timeScale": 1}
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Skeleton.h"
#include "platform/templates/Registry.h"

namespace platform {

class SkeletonAnimation : public Component {
    LR_COMPONENT(SkeletonAnimation)
  public:
    // Start values (level data); `loop` is also the flag SetAnimationName uses.
    std::string skeleton;
    std::string skin;
    std::string animationName;
    bool loop = false;
    float timeScale = 1.0f;

    void OnCreate() override { Initialize(); }
    void Update() override;

    // Loads the rig named by `skeleton` (once) and applies skin and animation.
    // Called on creation; code that fills the fields later may call it again.
    void Initialize();
    // Uses an already loaded rig instead of `skeleton` (tools and tests).
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
    bool IsBuilt() const { return state_.IsBuilt(); }

    // Starts `name` from its beginning; the entry's timeScale may be changed.
    std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& name, bool loop);
    // Sets the current animation by name with `loop`; no restart when it is already current.
    void SetAnimationName(const std::string& name);
    const std::string& AnimationName() const { return state_.AnimationName(); }
    std::shared_ptr<TrackEntry> Current() const { return state_.Current(); }

    bool SetSkin(const std::string& name);
    const std::string& SkinName() const { return state_.SkinName(); }

    glm::vec4& Tint() { return state_.tint; }
    float TintAlpha() const { return state_.tint.a; }
    void SetTintAlpha(float alpha) { state_.tint.a = alpha; }

    std::vector<PartPose> ComputePose() const { return state_.ComputePose(); }
    SkeletonState& State() { return state_; }

    // A rig name is a plain file name: letters, digits, '-' and '_'.
    static bool IsValidRigName(const std::string& name);

  private:
    void ApplyStartValues();

    SkeletonState state_;
    std::string triedSkeleton_;  // the rig name last loaded or failed (no retry per frame)
};

}  // namespace platform
