// Decorative characters that run by themselves: one that keeps switching
// happy animations, one that flies in and lands, a chain that walks in one
// after another, and a monster that fades in.
#pragma once

#include <optional>
#include <vector>

#include "platform/templates/Registry.h"

class PlayerAnim;
namespace platform {
class SkeletonAnimation;
}

class PlayerRamdomAnim : public platform::Component {
    LR_COMPONENT(PlayerRamdomAnim)
  public:
    float waitTime = 2.0f;
    platform::Ref<PlayerAnim> playerAnim;
    int _index = 0;
    int _lastIndex = -1;
    std::optional<platform::SequenceHandle> currentCorotine;

    void OnEnable() override;

  private:
    platform::Sequence PlayRamdom();
};

class AnimationFade : public platform::Component {
    LR_COMPONENT(AnimationFade)
  public:
    platform::Ref<platform::SkeletonAnimation> playerAnim, currentAnim;
    float moveSpeed = 2.0f;
    float fadeSpeed = 2.0f;
    platform::Ref<platform::GameObject> handHolder;
    glm::vec2 originPos{0.0f};
    bool isOnlyFadeIn = false, isWalking = false, isRunning = false, isDance = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;

  private:
    platform::Sequence Land();
    bool started_ = false;
    bool inFlight_ = false;
};

class MoggoFadeIn : public platform::Component {
    LR_COMPONENT(MoggoFadeIn)
  public:
    float fadeSpeed = 1.0f;

    void OnEnable() override;

  private:
    platform::Sequence FadeIn();
};

class PlayerAutoMove : public platform::Component {
    LR_COMPONENT(PlayerAutoMove)
  public:
    platform::Ref<platform::SkeletonAnimation> currentPlayerAnim;
    std::vector<platform::Ref<platform::SkeletonAnimation>> playerAnim;
    float speedPlay = 1.0f;

    void OnStart() override;
    void OnEnable() override;

  private:
    // Works on a copy of the list taken when it starts, so a later change to
    // the list never pulls it from under a running chain.
    platform::Sequence Chain(std::vector<platform::Ref<platform::SkeletonAnimation>> chain);
};
