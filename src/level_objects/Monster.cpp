/*
 * Turns collisions into the events of a level: the monster catches the player or dies, the doll is
 * lost or lands, a stone strikes the monster or meets a hand, and an eye's pupil faces a hand.
 * These components do not call each other; they meet in the shared GameController. Deaths set
 * isMoggoDead there, and the doll reads it before it counts the monster's touch as a loss. The
 * catch waits for triggerWithMonster and then sets isLevelFalse, which keeps it from running again
 * on the next frame.
 */
#include "level_objects/Monster.h"

#include "arm/ArmPhysics.h"
#include "arm/PlayerBodyController.h"
#include "characters/BlueMonsterAnim.h"
#include "level_objects/LevelObjects.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/scene/Engine.h"

namespace level_objects {

using platform::GameObject;

// ---- TriggerWithMonster ----

void TriggerWithMonster::OnCreate() {
    // Looked up on this same object, since FadeOut changes its tint; it may stay empty, and
    // FadeOut copes with that.
    m_moggoAnim = gameObject->GetComponent<platform::SkeletonAnimation>();
}

void TriggerWithMonster::LateUpdate() {
    GameController& gc = GC();
    // A level already won or lost admits no catch. isLevelFalse is both guard and mark, so it is
    // set before the catch starts.
    if (!gc.triggerWithMonster || gc.isLevelFalse || gc.isLevelComplete) return;
    gc.isLevelFalse = true;
    SFX().PlayMonsterLaugh();
    ActiveMoggoCatch();
}

void TriggerWithMonster::ActiveMoggoCatch() {
    PlayerBodyController* body = CurrentScene().FindFirst<PlayerBodyController>();
    if (body) {
        // Without its rigid body the player is no longer moved by physics, which would otherwise
        // pull it off the catch point set below.
        if (auto* rb = body->gameObject->GetComponent<platform::Rigidbody2D>()) CurrentScene().Destroy(rb);
    }
    // The half turn comes before catchPos is read, so a catchPos parented to the monster gives its
    // place after the turn.
    if (isTurnBackToCatchPlayer)
        transform().SetLocalRotation(transform().LocalRotation() *
                                     glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    // Without a body there is nobody to hold: the monster still grabs.
    if (body && catchPos) body->transform().SetPosition(catchPos->transform.Position());
    if (BlueMonsterAnim* anim = blueMonsterAnim.Get()) anim->PlayCatchPlayer();
}

// Death by thorn or electricity. It leaves the object active and starts no fade, unlike HitByBomb;
// isMoggoDead is set even when there is no animation to play.
void TriggerWithMonster::Die(bool byElectricity) {
    if (BlueMonsterAnim* anim = blueMonsterAnim.Get()) {
        if (byElectricity)
            anim->PlayElectricShock();
        else
            anim->PlayFall();
    }
    GC().isMoggoDead = true;
    GC().nextHint = true;
    SFX().PlayMonsterHit();
}

void TriggerWithMonster::HitByBomb() {
    if (isTargetLevel) CompleteLevel();  // never after the player was caught
    if (BlueMonsterAnim* anim = blueMonsterAnim.Get()) anim->PlayBurn();
    GC().isMoggoDead = true;
    GC().nextHint = true;
    SFX().PlayMonsterHit();
    SFX().PlayOneTime(SFX().explosion);
    // The fade runs on over later frames, so the caller can still place the explosion and change
    // the box collider in this same call.
    StartSequence(FadeOut());
}

// Waits three seconds, then lowers alpha by 3 per second: from 1.0 at 60 frames per second that is
// 0.05 a frame, about 20 frames. The reference is tested again each frame, and if it is empty the
// object is hidden straight after the wait.
platform::Sequence TriggerWithMonster::FadeOut() {
    co_await platform::Seconds(3.0f);
    while (m_moggoAnim && m_moggoAnim->Tint().a > 0.0f) {
        m_moggoAnim->Tint().a -= 3.0f * platform::Time::deltaTime;
        co_await platform::NextFrame();
    }
    gameObject->SetActive(false);
}

void TriggerWithMonster::Explode(glm::vec2 at) {
    SpawnEffect(explosionEffect, at, 2.5f, 3.0f, transform());
}

// As a trigger the box still reports overlaps but no longer blocks other bodies.
void TriggerWithMonster::MakeBoxTrigger() {
    if (auto* box = gameObject->GetComponent<platform::BoxCollider2D>()) arm::SetTrigger(box, true);
}

// Overlaps, as opposed to the solid contacts handled in OnContactBegin. Electrified items ("Bad
// Item") kill only through this path.
void TriggerWithMonster::OnTriggerBegin(platform::Collider2D& other) {
    GameObject* o = other.gameObject;
    if (!o) return;
    if (o->CompareTag("Bomb")) {
        HitByBomb();
        GC().isMoggoDead = true;
        // The effect appears one unit below the bomb: a bomb at (2, 5) explodes at (2, 4). The
        // solid contact below uses the bomb's own position.
        Explode(glm::vec2(o->transform.Position()) + glm::vec2(0, -1));
        MakeBoxTrigger();
        // Read the bomb's position before this point; here the bomb is only switched off, while a
        // solid contact destroys it.
        o->SetActive(false);
    } else if (o->CompareTag("Thorn")) {
        Die(false);
    } else if (o->CompareTag("Bad Item")) {
        Die(true);
    }
}

void TriggerWithMonster::OnContactBegin(const platform::Contact2D& contact) {
    GameObject* o = contact.gameObject();
    if (!o) return;
    if (o->CompareTag("Thorn")) {
        Die(false);
        // A monster killed by a solid thorn stops blocking what falls on it.
        MakeBoxTrigger();
    } else if (o->CompareTag("Bomb")) {
        HitByBomb();
        GC().isMoggoDead = true;
        Explode(glm::vec2(o->transform.Position()));
        MakeBoxTrigger();
        CurrentScene().Destroy(o);
    }
}

// ---- MoggoFall ----

void MoggoFall::LateUpdate() {
    // When the animation sits on this same object there is nothing to copy, hence the comparison.
    // ActiveSelf looks at the monster's own switch, the one SetActive changes.
    BlueMonsterAnim* anim = monsterAnim.Get();
    if (anim && anim->gameObject != gameObject && !anim->gameObject->ActiveSelf())
        gameObject->SetActive(false);
}

// The end of contact with a pin is the sign that the pin has been pulled away. The monster goes
// idle, and its box becomes solid so that it can meet what lies below.
void MoggoFall::OnContactEnd(const platform::Contact2D& contact) {
    GameObject* o = contact.gameObject();
    if (!o || !o->CompareTag("Pin")) return;
    BlueMonsterAnim* anim = monsterAnim.Get();
    if (!anim) return;
    anim->PlayIdle();
    if (auto* box = anim->gameObject->GetComponent<platform::BoxCollider2D>()) arm::SetTrigger(box, false);
}

void MoggoFall::OnContactBegin(const platform::Contact2D& contact) {
    GameObject* o = contact.gameObject();
    if (!o || !(o->CompareTag("Thorn") || o->CompareTag("Bomb"))) return;
    // Removing both the rigid body and the box ends the fall here and leaves no box for later
    // contacts.
    if (auto* rb = gameObject->GetComponent<platform::Rigidbody2D>()) CurrentScene().Destroy(rb);
    if (auto* box = gameObject->GetComponent<platform::BoxCollider2D>()) CurrentScene().Destroy(box);
}

// ---- VimsyTrigger ----

void VimsyTrigger::Explode() {
    SpawnEffect(explosion, glm::vec2(transform().Position()), 1.0f, 2.0f, transform());
    gameObject->SetActive(false);
    GC().Decide(GameController::Result::Failed);
}

void VimsyTrigger::OnContactBegin(const platform::Contact2D& contact) {
    GameObject* o = contact.gameObject();
    if (!o) return;
    // A dead monster may touch the doll without harm, so the order of events matters: the death
    // must be recorded before this contact.
    if (o->CompareTag("Moggo") && !GC().isMoggoDead) Explode();
    if (o->CompareTag("Ground") && targetOnGround) CompleteLevel();
}

void VimsyTrigger::OnTriggerBegin(platform::Collider2D& other) {
    if (other.gameObject && other.gameObject->CompareTag("Moggo") && !GC().isMoggoDead) Explode();
}

// ---- StoneFall ----

void StoneFall::PlayMoggoFall() {
    // The stone holds no reference to the monster, so it takes the first animation found in the
    // scene. The death counts even if none is found.
    if (BlueMonsterAnim* anim = CurrentScene().FindFirst<BlueMonsterAnim>()) anim->PlayFall();
    gameObject->SetActive(false);
    GC().isMoggoDead = true;
    SFX().PlayMonsterHit();
}

void StoneFall::OnTriggerBegin(platform::Collider2D& other) {
    GameObject* o = other.gameObject;
    if (!o) return;
    if (o->CompareTag("Moggo"))
        PlayMoggoFall();
    else if (o->CompareTag("Bad Item"))
        o->SetActive(false);
}

// A hand meeting the stone has two outcomes. With isBlockLaze the stone loses its rigid body and
// stays put; otherwise the hand is made static and its polygon solid, so that it holds the stone.
void StoneFall::OnContactBegin(const platform::Contact2D& contact) {
    GameObject* o = contact.gameObject();
    if (!o || !IsHand(*o)) return;
    if (isBlockLaze) {
        if (auto* rb = gameObject->GetComponent<platform::Rigidbody2D>()) CurrentScene().Destroy(rb);
        return;
    }
    auto* rb = o->GetComponent<platform::Rigidbody2D>();
    auto* poly = o->GetComponent<platform::PolygonCollider2D>();
    if (rb && poly) {
        arm::MakeStatic(rb);
        arm::SetTrigger(poly, false);
    }
}

// A solid contact with the monster kills it when the contact ends, while a trigger overlap kills
// at its beginning. A hand that lets go becomes kinematic again, but its polygon stays solid.
void StoneFall::OnContactEnd(const platform::Contact2D& contact) {
    GameObject* o = contact.gameObject();
    if (!o) return;
    if (o->CompareTag("Moggo")) {
        PlayMoggoFall();
        return;
    }
    if (!IsHand(*o) || isBlockLaze) return;
    auto* rb = o->GetComponent<platform::Rigidbody2D>();
    if (rb && o->GetComponent<platform::PolygonCollider2D>()) arm::MakeKinematic(rb);
}

// ---- EyeFollowPlayer ----

void EyeFollowPlayer::PhysicsStep() {
    GameObject* hand = playerHand.Get();
    GameObject* p = pupil.Get();
    if (!hand || !p) return;
    glm::vec3 d3 = transform().Position() - hand->transform.Position();
    float len = glm::length(d3);
    // A hand exactly on the eye's centre has no direction; the zero vector avoids a division by
    // zero.
    glm::vec2 dir = len > 0.00001f ? glm::vec2(d3 / len) : glm::vec2(0.0f);
    // The ray runs from the hand towards the eye's centre, so its first hit is the rim on the
    // hand's side. With a round eye of radius 1 at (0, 0) and a hand at (3, 4), the direction is
    // (-0.6, -0.8) and the pupil lands at (0.6, 0.8). With no hit within 10 units the pupil keeps
    // its place.
    auto hit = platform::Physics2D::Raycast(glm::vec2(hand->transform.Position()), dir, 10.0f, eye);
    if (hit) p->transform.SetPosition(glm::vec3(hit->point, 0.0f));
}

}  // namespace level_objects

using level_objects::EyeFollowPlayer;
using level_objects::MoggoFall;
using level_objects::StoneFall;
using level_objects::TriggerWithMonster;
using level_objects::VimsyTrigger;

// The quoted names are the keys for these fields. m_moggoAnim is left out because OnCreate finds
// it.
LR_REGISTER(TriggerWithMonster, f("catchPos", &TriggerWithMonster::catchPos);
            f("blueMonsterAnim", &TriggerWithMonster::blueMonsterAnim);
            f("explosionEffect", &TriggerWithMonster::explosionEffect);
            f("isTargetLevel", &TriggerWithMonster::isTargetLevel);
            f("isTurnBackToCatchPlayer", &TriggerWithMonster::isTurnBackToCatchPlayer);)
LR_REGISTER(MoggoFall, f("monsterAnim", &MoggoFall::monsterAnim);)
LR_REGISTER(VimsyTrigger, f("explosion", &VimsyTrigger::explosion);
            f("targetOnGround", &VimsyTrigger::targetOnGround);)
LR_REGISTER(StoneFall, f("isBlockLaze", &StoneFall::isBlockLaze);)
LR_REGISTER(EyeFollowPlayer, f("playerHand", &EyeFollowPlayer::playerHand);
            f("pupil", &EyeFollowPlayer::pupil); f("eye", &EyeFollowPlayer::eye);)
