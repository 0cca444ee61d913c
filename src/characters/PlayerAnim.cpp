/*
 * Turns each pose request into an animation of the player's skeleton and, for many poses, also
 * switches the hand holder. Poses that don't touch the holder leave it as the pose before them set
 * it, so the order of requests decides whether the hand is seen. The fade-out runs as a sequence
 * beside the poses and ends by switching the whole object off.
 */
#include "characters/PlayerAnim.h"

#include "characters/PlayerSkin.h"
#include "platform/scene/Engine.h"
#include "ui/SFXManager.h"

// The skin is read once, at the start; equipping another one later doesn't change this skeleton.
void PlayerAnim::OnStart() {
    if (platform::SkeletonAnimation* skeleton = anim.Get()) skeleton->SetSkin(PlayerSkinInUse());
}

void PlayerAnim::Play(const std::string& name, bool loop) {
    PlayAnimation(name, loop, 1.0f);
}

void PlayerAnim::SetHand(bool shown) {
    if (platform::GameObject* holder = handHolder.Get()) holder->SetActive(shown);
}

void PlayerAnim::PlayPlayerIdleFrown() {
    Play(strIdleFrown, true);
}
// The one pose here that shows the hand again after another has hidden it.
void PlayerAnim::PlayPlayerIdleFear() {
    Play(strIdleFear, true);
    SetHand(true);
}
void PlayerAnim::PlayPlayerIdleHome() {
    Play(strIdleHome, true);
}
void PlayerAnim::PlayPlayerCaught() {
    Play(strCaught, true);
}
// Plays once and leaves the hand holder alone.
void PlayerAnim::PlayPlayerLostHand() {
    Play(strLostHand, false);
}
void PlayerAnim::PlayPlayerExploded() {
    Play(strExploded, true);
    SetHand(false);
}
void PlayerAnim::PlayPlayerElectricShock() {
    Play(strElectricShock, true);
    SFXManager* sfx = SFXManager::Instance();
    // Heard on every call, even when the animation is already current and isn't restarted.
    sfx->PlayOneTime(sfx->femaleOuch);
    SetHand(false);
}
void PlayerAnim::PlayPlayerKneelDown() {
    Play(strKneelDown, false);
    SetHand(false);
}
void PlayerAnim::PlayPlayerDance_1() {
    Play(strDance_1, true);
    SetHand(false);
}
void PlayerAnim::PlayPlayerDance_2() {
    Play(strDance_2, true);
    SetHand(false);
}
void PlayerAnim::PlayPlayerDance_3() {
    Play(strDance_3, true);
    SetHand(false);
}
void PlayerAnim::PlayPlayerJump() {
    Play(strJump, true);
    SetHand(false);
}
void PlayerAnim::PlayPlayerHanging() {
    Play(strHanging, true);
}
void PlayerAnim::PlayPlayerHoldingItem() {
    Play(strHoldingItem, false);
    SetHand(false);
}
// Calls PlayAnimation directly because Play fixes the time scale at 1. A new time scale has no
// effect while this animation is still the current one.
void PlayerAnim::PlayPlayerGrounding(float timeScale) {
    PlayAnimation(strGrounding, false, timeScale);
}
void PlayerAnim::PlayPlayerRunHappy() {
    Play(strRunHappy, true);
    SetHand(false);
}
void PlayerAnim::PlayPlayerRunFear() {
    Play(strRunFear, true);
    SetHand(false);
}
void PlayerAnim::PlayPlayerUseItem() {
    Play(strUseItem, false);
    SetHand(false);
}
void PlayerAnim::PlayPlayerRescue() {
    Play(strRescue, false);
    SetHand(false);
}
void PlayerAnim::PlayPlayerWalking() {
    Play(strWalking, true);
    SetHand(false);
}

void PlayerAnim::PlayPlayerFadeOut() {
    StopSequence(fade_);  // one fade at a time
    fade_ = StartSequence(FadeOut(2.0f));
}

// Starts from the present alpha without a delay: at speed 2 a fully opaque player is gone in about
// 0.5 s. The `anim` test ends the loop when there is no skeleton, as Alpha() would then stay
// opaque for good.
platform::Sequence PlayerAnim::FadeOut(float fadeSpeed) {
    while (anim && Alpha() > 0.0f) {
        SetAlpha(Alpha() - fadeSpeed * platform::Time::deltaTime);
        co_await platform::EndOfFrame();
    }
    gameObject->SetActive(false);
}

void PlayerAnim::Describe(platform::FieldList<PlayerAnim>& f) {
    DescribeBase(f);
    f("strIdleFrown", &PlayerAnim::strIdleFrown);
    f("strIdleFear", &PlayerAnim::strIdleFear);
    f("strIdleHome", &PlayerAnim::strIdleHome);
    f("strCaught", &PlayerAnim::strCaught);
    f("strLostHand", &PlayerAnim::strLostHand);
    f("strExploded", &PlayerAnim::strExploded);
    f("strElectricShock", &PlayerAnim::strElectricShock);
    f("strKneelDown", &PlayerAnim::strKneelDown);
    f("strDance_1", &PlayerAnim::strDance_1);
    f("strDance_2", &PlayerAnim::strDance_2);
    f("strDance_3", &PlayerAnim::strDance_3);
    f("strJump", &PlayerAnim::strJump);
    f("strHanging", &PlayerAnim::strHanging);
    f("strHoldingItem", &PlayerAnim::strHoldingItem);
    f("strGrounding", &PlayerAnim::strGrounding);
    f("strRunHappy", &PlayerAnim::strRunHappy);
    f("strRunFear", &PlayerAnim::strRunFear);
    f("strUseItem", &PlayerAnim::strUseItem);
    f("strRescue", &PlayerAnim::strRescue);
    f("strWalking", &PlayerAnim::strWalking);
    f("handHolder", &PlayerAnim::handHolder);
    // Without the hand holder every "hidden"/"shown" pose does nothing.
    f.Required("anim", "handHolder");
}

LR_REGISTER(PlayerAnim, PlayerAnim::Describe(f);)
