/*
 * Plays named animations on track 0 of a skeleton and passes its tint alpha through, tolerating an
 * unset skeleton.
 */
#include "characters/AnimationControllerBase.h"

#include "platform/Log.h"

void AnimationControllerBase::PlayAnimation(const std::string& animName, bool isLoop, float timeScale) {
    // A repeated name is ignored even if isLoop or timeScale differ, so calling this every frame
    // does not restart the animation.
    if (animName == currentAnim) return;
    currentAnim = animName;
    platform::SkeletonAnimation* skeleton = anim.Get();
    if (!skeleton) {
        platform::Log::Warning(gameObject->name + ": no skeleton to play \"" + animName + "\" on");
        return;
    }
    skeleton->SetAnimation(0, animName, isLoop)->timeScale = timeScale;
}

float AnimationControllerBase::Alpha() const {
    const platform::SkeletonAnimation* skeleton = anim.Get();
    return skeleton ? skeleton->TintAlpha() : 1.0f;
}

void AnimationControllerBase::SetAlpha(float alpha) {
    if (platform::SkeletonAnimation* skeleton = anim.Get()) skeleton->SetTintAlpha(alpha);
}
