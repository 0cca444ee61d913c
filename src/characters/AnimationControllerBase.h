// The animation controllers of characters and props. The rest of the game asks
// them for a pose by meaning (caught, open the door); each level object maps
// those requests to animations of its own skeleton through its str… fields.
#pragma once

#include <string>

#include "platform/anim/SkeletonAnimation.h"
#include "platform/templates/Registry.h"

class AnimationControllerBase : public platform::Component {
  public:
    // The object's skeleton (level data).
    platform::Ref<platform::SkeletonAnimation> anim;
    // The name last requested through PlayAnimation.
    std::string currentAnim;

    // The only way to the skeleton. A request for the name already current is
    // ignored (no restart, even with another loop flag or time scale).
    void PlayAnimation(const std::string& animName, bool isLoop, float timeScale);

  protected:
    // Fades write the skeleton's tint alpha; no skeleton reads as opaque.
    float Alpha() const;
    void SetAlpha(float alpha);

    template <class C>
    static void DescribeBase(platform::FieldList<C>& f) {
        f("anim", static_cast<platform::Ref<platform::SkeletonAnimation> C::*>(&C::anim));
        f("currentAnim", static_cast<std::string C::*>(&C::currentAnim));
    }
};
