/*
 * Turns each pose request into one looping animation of the monster's skeleton, and adds a sound
 * or a fade to some of them. Both fades go through StartFade, which keeps a single handle, so one
 * of them at most changes the skeleton's alpha at a time. Asking for another pose doesn't stop a
 * fade that is already running.
 */
#include "characters/BlueMonsterAnim.h"

#include "platform/scene/Engine.h"
#include "ui/SFXManager.h"

void BlueMonsterAnim::PlayMoggoRun_1() {
    PlayAnimation(strRun_1, true, 1.0f);
}
void BlueMonsterAnim::PlayMoggoRun_2() {
    PlayAnimation(strRun_2, true, 1.0f);
}
void BlueMonsterAnim::PlayIdle() {
    PlayAnimation(strIdle, true, 1.0f);
}
void BlueMonsterAnim::PlaySit() {
    PlayAnimation(strSit, true, 1.0f);
}
void BlueMonsterAnim::PlayAngry() {
    PlayAnimation(strAngry, true, 1.0f);
}
void BlueMonsterAnim::PlayBurn() {
    PlayAnimation(strBurn, true, 1.0f);
}
void BlueMonsterAnim::PlayElectricShock() {
    PlayAnimation(strElectricShock, true, 1.0f);
    SFXManager::Instance()->PlayMonsterHit();
    // Repeating the call starts the fade and its delay over, although PlayAnimation ignores the
    // repeated name.
    StartFade(FadeOut());
}
void BlueMonsterAnim::PlayFall() {
    PlayAnimation(strFall, true, 1.0f);
    StartFade(FadeOut());
}
void BlueMonsterAnim::PlayCatchMiss() {
    PlayAnimation(strCatchMiss, true, 1.0f);
}
void BlueMonsterAnim::PlayCatchPlayer() {
    PlayAnimation(strCatchPlayer, true, 1.0f);
}

void BlueMonsterAnim::PlayFadeIn() {
    // Sequences need an active owner, so the monster shows up first.
    SetAlpha(0.0f);
    gameObject->SetActive(true);
    StartFade(FadeIn());
}

void BlueMonsterAnim::StartFade(platform::Sequence fade) {
    // A new fade replaces a running one, so a fade-in is never undone by an
    // earlier fade-out that was still waiting.
    StopSequence(fade_);
    fade_ = StartSequence(std::move(fade));
}

platform::Sequence BlueMonsterAnim::FadeOut() {
    co_await platform::Seconds(FADE_OUT_DELAY);
    while (anim && Alpha() > 0.0f) {
        SetAlpha(Alpha() - FADE_SPEED * platform::Time::deltaTime);
        co_await platform::EndOfFrame();
    }
    gameObject->SetActive(false);
}

platform::Sequence BlueMonsterAnim::FadeIn() {
    // Not clamped: the last step may end slightly above 1.
    while (anim && Alpha() < 1.0f) {
        SetAlpha(Alpha() + FADE_SPEED * platform::Time::deltaTime);
        co_await platform::EndOfFrame();
    }
}

void BlueMonsterAnim::Describe(platform::FieldList<BlueMonsterAnim>& f) {
    DescribeBase(f);
    f("strIdle", &BlueMonsterAnim::strIdle);
    f("strRun_1", &BlueMonsterAnim::strRun_1);
    f("strRun_2", &BlueMonsterAnim::strRun_2);
    f("strSit", &BlueMonsterAnim::strSit);
    f("strAngry", &BlueMonsterAnim::strAngry);
    f("strBurn", &BlueMonsterAnim::strBurn);
    f("strElectricShock", &BlueMonsterAnim::strElectricShock);
    f("strFall", &BlueMonsterAnim::strFall);
    f("strCatchMiss", &BlueMonsterAnim::strCatchMiss);
    f("strCatchPlayer", &BlueMonsterAnim::strCatchPlayer);
}

LR_REGISTER(BlueMonsterAnim, BlueMonsterAnim::Describe(f);)
