/*
 * Enabling a component here starts a sequence that does its work over many frames, except for an
 * AnimationFade with isOnlyFadeIn set. The two that travel, AnimationFade and PlayerAutoMove, take
 * the actor's present position as the goal, move it to another character's place and step it back.
 * The actor must therefore stand on its goal when its turn begins. Both also dress their skeletons
 * in the skin named by the GameManager's user data.
 */
#include "characters/AmbientAnims.h"

#include <string>

#include "characters/PlayerAnim.h"
#include "economy/GameManager.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/scene/Engine.h"

namespace {

std::string SkinInUse() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->UserData.SkinInUse : std::string();
}

// With no GameManager or no chosen skin the name is empty, and the skeleton keeps the skin it has.
void WearSkin(platform::SkeletonAnimation* s) {
    const std::string skin = SkinInUse();
    if (s && !skin.empty()) s->SetSkin(skin);
}

glm::vec2 XY(const platform::Transform& t) {
    return glm::vec2(t.Position());
}

// Moves `t` towards `to` by `step`, landing exactly on it (z = 0).
void StepTowards(platform::Transform& t, glm::vec2 to, float step) {
    glm::vec2 d = to - XY(t);
    float len = glm::length(d);
    // The last step is cut to the goal itself, so there is no overshoot: 5 units away with a step
    // of 2 leaves 3, then 1, then 0. The tiny-length test also keeps the division away from zero.
    glm::vec2 p = len <= step || len < 0.00001f ? to : XY(t) + d / len * step;
    t.SetPosition(glm::vec3(p, 0.0f));
}

bool Arrived(const platform::Transform& t, glm::vec2 to) {
    glm::vec2 d = to - XY(t);
    // Compares squared lengths, so the limit is a distance of about 0.00001.
    return glm::dot(d, d) < 9.99999944e-11f;
}

}  // namespace

// ---- PlayerRamdomAnim ----

void PlayerRamdomAnim::OnEnable() {
    // Without this stop, a loop left from an earlier enable could run beside the new one, both
    // switching the same character.
    if (currentCorotine) StopSequence(*currentCorotine);
    currentCorotine = StartSequence(PlayRamdom());
}

platform::Sequence PlayerRamdomAnim::PlayRamdom() {
    for (;;) {
        if (!gameObject->ActiveInHierarchy()) co_return;
        // Draws again until the number differs from the last one, so no animation is picked twice
        // in a row. _lastIndex starts at -1, which lets the first draw stand.
        int pick = platform::Random::Range(0, 4);
        while (pick == _lastIndex) pick = platform::Random::Range(0, 4);
        _index = _lastIndex = pick;
        platform::Log::Message("Anim " + std::to_string(pick));
        if (PlayerAnim* anim = playerAnim.Get()) {
            switch (pick) {
                case 0:
                    anim->PlayPlayerDance_1();
                    break;
                case 1:
                    anim->PlayPlayerDance_3();
                    break;
                case 2:
                    anim->PlayPlayerRunHappy();
                    break;
                default:
                    anim->PlayPlayerWalking();
                    break;
            }
        }
        co_await platform::Seconds(waitTime);
    }
}

// ---- AnimationFade ----

void AnimationFade::OnStart() {
    started_ = true;
    WearSkin(playerAnim.Get());
}

void AnimationFade::OnEnable() {
    if (isOnlyFadeIn) return;
    // The skin may have changed since the first frame (the shop): the
    // character lands in the one the player wears now.
    if (started_) WearSkin(playerAnim.Get());
    StartSequence(Land());
}

void AnimationFade::OnDisable() {
    // Hidden in mid-flight (the panel closed early): back on the landing
    // spot, so the next flight still ends there and not where this one stopped.
    if (!inFlight_) return;
    inFlight_ = false;
    if (platform::SkeletonAnimation* skeleton = playerAnim.Get())
        skeleton->gameObject->transform.SetPosition(glm::vec3(originPos, 0.0f));
}

platform::Sequence AnimationFade::Land() {
    platform::SkeletonAnimation* skeleton = playerAnim.Get();
    if (!skeleton) co_return;
    platform::Transform& t = skeleton->gameObject->transform;
    // Must be read before the jump to currentAnim below. Without a currentAnim the character is
    // already at its goal and the flight loop is skipped.
    originPos = XY(t);
    if (platform::SkeletonAnimation* from = currentAnim.Get())
        t.SetPosition(glm::vec3(XY(from->gameObject->transform), 0.0f));
    // Until arrival, originPos is the only record of the landing spot, and this flag tells
    // OnDisable to restore it.
    inFlight_ = true;
    while (!Arrived(t, originPos)) {
        // isDance wins over isRunning here; with isRunning alone the current animation is left as
        // it is.
        if (!isRunning && !isDance) skeleton->SetAnimationName("fly");
        if (isDance) skeleton->SetAnimationName("walk");
        StepTowards(t, originPos, moveSpeed * platform::Time::deltaTime);
        co_await platform::EndOfFrame();
    }
    inFlight_ = false;
    if (!isRunning) {
        skeleton->loop = false;
        skeleton->SetAnimationName("on ground");
        if (isWalking) {
            co_await platform::Seconds(1.0f);
            skeleton->loop = true;
            skeleton->SetAnimationName("walk");
        }
    }
    // Comes last, so the dance replaces whatever the landing set, including the walk.
    if (isDance) {
        skeleton->loop = true;
        skeleton->SetAnimationName("dance-2");
    }
}

// ---- MoggoFadeIn ----

void MoggoFadeIn::OnEnable() {
    StartSequence(FadeIn());
}

platform::Sequence MoggoFadeIn::FadeIn() {
    auto* skeleton = gameObject->GetComponent<platform::SkeletonAnimation>();
    if (!skeleton) co_return;
    skeleton->SetTintAlpha(0.0f);
    co_await platform::NextFrame();
    while (skeleton->TintAlpha() < 1.0f) {
        // Capped at 1 so the loop ends on full opacity; a fadeSpeed of 0.5 takes about two
        // seconds.
        skeleton->SetTintAlpha(std::min(1.0f, skeleton->TintAlpha() + fadeSpeed * platform::Time::deltaTime));
        co_await platform::NextFrame();
    }
}

// ---- PlayerAutoMove ----

void PlayerAutoMove::OnStart() {
    // The head of the list is only a starting place for Chain, which walks entries from index 1. A
    // chain already running keeps its own copy without this entry.
    playerAnim.insert(playerAnim.begin(), currentPlayerAnim);
    for (auto& s : playerAnim) WearSkin(s.Get());
}

void PlayerAutoMove::OnEnable() {
    for (auto& s : playerAnim)
        if (platform::SkeletonAnimation* a = s.Get()) a->gameObject->SetActive(false);
    StartSequence(Chain(playerAnim));
}

platform::Sequence PlayerAutoMove::Chain(std::vector<platform::Ref<platform::SkeletonAnimation>> chain) {
    for (size_t i = 1; i < chain.size(); ++i) {
        platform::SkeletonAnimation* actor = chain[i].Get();
        platform::SkeletonAnimation* before = chain[i - 1].Get();
        if (!actor) continue;
        actor->gameObject->SetActive(true);
        platform::Transform& t = actor->gameObject->transform;
        const glm::vec2 goal = XY(t);
        // The previous actor has finished its walk, so this one sets out from where that one
        // stopped.
        if (before) t.SetPosition(glm::vec3(XY(before->gameObject->transform), 0.0f));
        // The actor may be destroyed during a wait, so the reference is checked again before `t`
        // is touched.
        while (chain[i].Get() && !Arrived(t, goal)) {
            StepTowards(t, goal, speedPlay * platform::Time::deltaTime);
            co_await platform::NextFrame();
        }
        co_await platform::Seconds(1.5f);
        if (platform::SkeletonAnimation* a = chain[i].Get()) a->gameObject->SetActive(false);
    }
}

// Run-time state such as _lastIndex, originPos and inFlight_ is not registered.
LR_REGISTER(PlayerRamdomAnim, f("waitTime", &PlayerRamdomAnim::waitTime);
            f("playerAnim", &PlayerRamdomAnim::playerAnim);)
LR_REGISTER(AnimationFade, f("playerAnim", &AnimationFade::playerAnim);
            f("currentAnim", &AnimationFade::currentAnim); f("moveSpeed", &AnimationFade::moveSpeed);
            f("fadeSpeed", &AnimationFade::fadeSpeed); f("handHolder", &AnimationFade::handHolder);
            f("isOnlyFadeIn", &AnimationFade::isOnlyFadeIn); f("isWalking", &AnimationFade::isWalking);
            f("isRunning", &AnimationFade::isRunning); f("isDance", &AnimationFade::isDance);)
LR_REGISTER(MoggoFadeIn, f("fadeSpeed", &MoggoFadeIn::fadeSpeed);)
LR_REGISTER(PlayerAutoMove, f("currentPlayerAnim", &PlayerAutoMove::currentPlayerAnim);
            f("playerAnim", &PlayerAutoMove::playerAnim); f("speedPlay", &PlayerAutoMove::speedPlay);)
