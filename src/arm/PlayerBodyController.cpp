/*
 * Turns what the player's body touches into the attempt's outcome, the body's kind, its animation
 * and whether the hands show. Hazards and Moggo report to GameController's Decide. Ground and pins
 * start a landing: the hands are hidden, a wait follows, and FinishLanding brings them back,
 * unless a press makes Update end it early. The second class answers ground and pins with
 * animations and hand updates alone.
 */
#include "arm/PlayerBodyController.h"

#include "arm/ArmPhysics.h"
#include "arm/PlayerController.h"
#include "characters/PlayerAnim.h"
#include "core/GameController.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "ui/SFXManager.h"

using platform::GameObject;

namespace {
GameController& GC() {
    // Dereferences the instance unchecked, so a GameController must exist before any handler here
    // runs.
    return *GameController::Instance();
}
}  // namespace

void PlayerBodyController::SwitchOffLayerPairs() {
    using platform::Layers;
    arm::IgnoreLayerCollision(Layers::Require("Hand"), Layers::Require("Player"));
    arm::IgnoreLayerCollision(Layers::Require("HandItem"), Layers::Require("Player"));
}

void PlayerBodyController::ShowHands(bool show) {
    if (GameObject* h = handHolder.Get()) h->SetActive(show);
}

void PlayerBodyController::OnCreate() {
    m_PlayerRb = gameObject->GetComponent<platform::Rigidbody2D>();
    SwitchOffLayerPairs();
}

void PlayerBodyController::OnStart() {
    // Repeats the call from OnCreate. It sets the pairs to ignored rather than toggling them, so
    // running it twice does not switch them back on.
    SwitchOffLayerPairs();
}

void PlayerBodyController::OnTriggerBegin(platform::Collider2D& other) {
    GameObject* o = arm::ObjectOf(other);
    if (!o) return;
    if (o->CompareTag("Bad Item")) {
        GC().Decide(GameController::Result::Failed);
        if (PlayerAnim* anim = playerAnim.Get()) anim->PlayPlayerElectricShock();
        arm::MakeStatic(m_PlayerRb.Get());
        ShowHands(false);
    }
    // A catch the attempt's outcome refuses (won, or lost already) is not played.
    if (o->CompareTag("Moggo") && !GC().isMoggoDead && GC().Decide(GameController::Result::Caught)) {
        ShowHands(false);
        if (PlayerAnim* anim = playerAnim.Get()) anim->PlayPlayerCaught();
    }
}

void PlayerBodyController::OnContactBegin(const platform::Contact2D& contact) {
    GameObject* o = arm::OtherObject(contact);
    if (!o) return;
    PlayerAnim* anim = playerAnim.Get();
    // The tag tests are separate ifs, not a chain. While the level restarts, touching the ground
    // starts no landing.
    if (o->CompareTag("Ground") && !GC().isRestartLevel) {
        platform::Log::Message("Ground");
        StartSequence(PlayOnGround());
    }
    if (o->CompareTag("Thorn")) {
        if (anim) anim->PlayPlayerCaught();
        SFXManager::Instance()->PlayOneTime(SFXManager::Instance()->femaleOuch);
        GC().Decide(GameController::Result::Failed);
        ShowHands(false);
        arm::MakeStatic(m_PlayerRb.Get());
    }
    if (o->CompareTag("Pin")) {
        // The body may have been made static while it was moved or hanging; it has to be dynamic
        // again for physics to act on it.
        arm::MakeDynamic(m_PlayerRb.Get());
        StartSequence(PlayOnGround());
        if (PlayerController* r = redHand.Get()) r->UpdateLocation();
        if (PlayerController* b = blueHand.Get()) b->UpdateLocation();
    }
    // Decide comes last because it has an effect: a dead Moggo must not settle the attempt, and
    // the short-circuit keeps it from being called.
    if (o->CompareTag("Moggo") && !GC().isMoggoDead && GC().Decide(GameController::Result::Caught)) {
        ShowHands(false);
        if (anim) anim->PlayPlayerCaught();
    }
}

void PlayerBodyController::OnContactEnd(const platform::Contact2D& contact) {
    GameObject* o = arm::OtherObject(contact);
    if (!o) return;
    if (o->CompareTag("Pin")) {
        // Leaving a pin while nobody moves the player is a fall: the body becomes dynamic, and its
        // box is made solid so that it can land on something.
        if (!GC().isPlayerMoving) {
            ShowHands(false);
            arm::MakeDynamic(m_PlayerRb.Get());
            arm::SetTrigger(gameObject->GetComponent<platform::BoxCollider2D>(), false);
            if (PlayerAnim* anim = playerAnim.Get()) anim->PlayPlayerJump();
        }
        PlayerController* r = redHand.Get();
        // Runs after the fall case, so when both apply the body ends up static.
        if (r && r->isPlayerMove) arm::MakeStatic(m_PlayerRb.Get());
    }
    // Leaving the ground while being moved means the body was lifted, so it is held static and
    // shown hanging instead of dropping back.
    if (o->CompareTag("Ground") && GC().isPlayerMoving) {
        arm::MakeStatic(m_PlayerRb.Get());
        if (PlayerAnim* anim = playerAnim.Get()) anim->PlayPlayerHanging();
    }
}

platform::Sequence PlayerBodyController::PlayOnGround() {
    ShowHands(false);
    if (PlayerAnim* anim = playerAnim.Get()) anim->PlayPlayerGrounding(1.0f);
    // Stays true through the 0.75 second wait; this is the span in which Update may cut the
    // landing short.
    isLanding = true;
    co_await platform::Seconds(0.75f);
    FinishLanding();
}

// Shared by the full landing and the early end. The hands get their location before they are
// shown, so they do not appear at the old place first.
void PlayerBodyController::FinishLanding() {
    isLanding = false;
    if (PlayerController* r = redHand.Get()) r->UpdateLocation();
    if (PlayerController* b = blueHand.Get()) b->UpdateLocation();
    ShowHands(true);
    if (PlayerAnim* anim = playerAnim.Get()) anim->PlayPlayerIdleFrown();
}

void PlayerBodyController::Update() {
    // The hands are hidden while the body lands, so a press then lands on
    // nothing. Rather than lose it, the landing ends at once (hands at their
    // rest positions and shown) and the held press goes to the hand under the
    // finger in the next frame.
    if (!isLanding || !platform::Input::PressUnclaimed()) return;
    // Once the outcome is decided, a press must not bring the hands back.
    if (GC().IsDecided()) return;
    // The waiting PlayOnGround has to be stopped first. Otherwise, after a press at 0.3 seconds,
    // it would still wake at 0.75 and reset the hands while one is being dragged.
    StopAllSequences();
    FinishLanding();
    platform::Input::RetryPress();
}

void PlayerBodyController::PlayerDeadByBomb() {
    if (PlayerAnim* anim = playerAnim.Get()) anim->PlayPlayerExploded();
    GC().Decide(GameController::Result::Failed);
    // As a trigger the box no longer takes part in solid contacts, and the static body stays where
    // the explosion happened.
    arm::SetTrigger(gameObject->GetComponent<platform::BoxCollider2D>(), true);
    arm::MakeStatic(m_PlayerRb.Get());
}

void PlayerController_ver2::OnContactBegin(const platform::Contact2D& contact) {
    GameObject* o = arm::OtherObject(contact);
    if (!o || !o->CompareTag("Ground")) return;
    if (PlayerAnim* anim = playerAnim.Get()) anim->PlayPlayerGrounding(1.0f);
    StartSequence(PlayIdleAnim());
    // The hands are updated at once here; only the change to the idle animation waits, for half a
    // second.
    if (PlayerController* r = redHand.Get()) r->UpdateLocation();
    if (PlayerController* b = blueHand.Get()) b->UpdateLocation();
}

void PlayerController_ver2::OnContactEnd(const platform::Contact2D& contact) {
    GameObject* o = arm::OtherObject(contact);
    if (o && o->CompareTag("Pin"))
        if (PlayerAnim* anim = playerAnim.Get()) anim->PlayPlayerJump();
}

platform::Sequence PlayerController_ver2::PlayIdleAnim() {
    co_await platform::Seconds(0.5f);
    // The animation is looked up after the wait, so the null check holds for the moment of use.
    if (PlayerAnim* anim = playerAnim.Get()) anim->PlayPlayerIdleFear();
}

// The layers listed are the ones SwitchOffLayerPairs requires by name, so the two places must
// change together. m_playerAnim can be set but is not among the required fields.
LR_REGISTER(PlayerBodyController, f("handHolder", &PlayerBodyController::handHolder);
            f("redHand", &PlayerBodyController::redHand); f("blueHand", &PlayerBodyController::blueHand);
            f("playerAnim", &PlayerBodyController::playerAnim);
            f("m_playerAnim", &PlayerBodyController::m_playerAnim);
            f.Required("handHolder", "redHand", "blueHand", "playerAnim");
            f.Layers("Hand", "Player", "HandItem");)
LR_REGISTER(PlayerController_ver2, f("redHand", &PlayerController_ver2::redHand);
            f("blueHand", &PlayerController_ver2::blueHand);
            f("playerAnim", &PlayerController_ver2::playerAnim);)
