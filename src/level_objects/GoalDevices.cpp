/*
 * Holds the devices a level's goal is built on: a scanner that a hand drains until its door opens,
 * a television that takes a tape, and an item that a hand carries home. Trigger callbacks note
 * contact or progress, and the scanner and the item act on it in Update when the mouse is
 * released. Scanner and Tivi then start a delayed sequence that completes the level. The item
 * instead sets isCollectDone, which a locked button reads to learn that its key has arrived.
 */
#include "level_objects/GoalDevices.h"

#include <algorithm>

#include "arm/PlayerController.h"
#include "level_objects/LevelObjects.h"
#include "platform/Log.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/render/DrawRegistry.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"

namespace level_objects {

using platform::GameObject;

// ---- Scanner ----

void Scanner::OnCreate() {
    // Here turnoff means that the scanner is still waiting. It turns false once the door has
    // opened.
    turnoff = true;
    if (platform::Image* bar = processBar.Get()) bar->SetFillAmount(1.0f);
}

void Scanner::OnTriggerStay(platform::Collider2D& other) {
    if (!other.gameObject || !other.gameObject->CompareTag(isOpenWithRed ? "Red Hand" : "Blue Hand")) return;
    platform::Image* bar = processBar.Get();
    if (!bar) return;
    // The bar keeps its fill between 0 and 1, so it comes to rest at exactly 0.
    bar->SetFillAmount(bar->fillAmount +
                       platform::Time::fixedDeltaTime * (static_cast<float>(processSpeed) * -0.1f));
}

void Scanner::Update() {
    platform::Image* bar = processBar.Get();
    GameController& gc = GC();
    // An empty bar alone does not open the door: the mouse must also be up. The hand need not be
    // touching any more at that moment.
    if (!bar || !turnoff || !gc.isMouseUp || bar->fillAmount != 0.0f) return;
    if (isHasAnother) {
        platform::Image* other = otherProcess.Get();
        if (!other) {
            // A partner that was never set cannot hold this scanner shut.
            if (!warnedNoPartner_)
                platform::Log::Warning("Scanner \"" + gameObject->name +
                                       "\" waits for another scanner but has no \"otherProcess\"");
            warnedNoPartner_ = true;
        } else if (other->fillAmount != 0.0f) {
            // The partner is not done yet. turnoff stays true, so this scanner checks again in
            // later frames and opens once both bars are empty and the mouse is up.
            return;
        }
        SFX().PlayOneTime(SFX().accept);
    }
    if (platform::SkeletonAnimation* d = door.Get()) d->SetAnimationName("open");
    SFX().PlayDoorOpen();
    StartSequence(CompleteLevel());
    // Closes the branch for good; otherwise every later frame with the mouse up would replay the
    // door and start another completion.
    turnoff = false;
}

platform::Sequence Scanner::CompleteLevel() {
    co_await platform::Seconds(COMPLETE_DELAY);
    // The namespace is needed: inside this class the bare name means this sequence, not the shared
    // function that completes the level.
    level_objects::CompleteLevel();
}

// ---- Tivi ----

void Tivi::OnTriggerBegin(platform::Collider2D& other) {
    GameObject* tape = other.gameObject;
    if (!tape || !tape->CompareTag("Tape")) return;
    tape->SetActive(false);
    if (auto* sr = gameObject->GetComponent<platform::SpriteRenderer>()) sr->sprite = tiviNoise;
    // Each tape that touches is hidden and sets the noise picture, but only the first one starts
    // the completion.
    if (started_) return;
    started_ = true;
    StartSequence(CompleteLevel());
}

platform::Sequence Tivi::CompleteLevel() {
    co_await platform::Seconds(Scanner::COMPLETE_DELAY);
    level_objects::CompleteLevel();
}

// ---- MoveToPlayer ----

void MoveToPlayer::OnCreate() {
    isCollecting = isCollidWithBlue = letMove = isCollectDone = false;
}

void MoveToPlayer::OnTriggerStay(platform::Collider2D& other) {
    GameObject* o = other.gameObject;
    if (!o) return;
    if (o->CompareTag("Red Hand")) {
        isCollidWithBlue = false;
    } else if (o->CompareTag("Blue Hand")) {
        isCollecting = true;
        isCollidWithBlue = true;
    }
}

void MoveToPlayer::OnTriggerEnd(platform::Collider2D& other) {
    GameObject* o = other.gameObject;
    // A hand that leaves before the release cancels the pick-up. Once letMove is set, this no
    // longer matters.
    if (o && IsHand(*o)) isCollecting = false;
}

void MoveToPlayer::Update() {
    GameController& gc = GC();
    // letMove latches the pick-up, so the item goes on following after the mouse is pressed again,
    // and the sound plays once.
    if (isCollecting && gc.isMouseUp && !letMove && !isCollectDone) {
        letMove = true;
        SFX().PlayOneTime(SFX().pickUp);
    }
    if (!letMove || isCollectDone) return;
    GameObject* hand = (isCollidWithBlue ? blueHand : redHand).Get();
    if (!hand) return;
    glm::vec2 at(hand->transform.Position());
    // Follows the hand in x and y but keeps its own z.
    transform().SetPosition(glm::vec3(at, transform().Position().z));
    auto* controller = hand->GetComponent<PlayerController>();
    // The item has arrived when its hand is back at originalPoint, practically exactly: at a
    // distance of 0.01 it is still being carried. A hand without a PlayerController has no such
    // point, so the item keeps following it.
    if (!controller || glm::length(at - controller->originalPoint) >= 0.00001f) return;
    gameObject->SetActive(false);
    gc.nextHint = true;
    SFX().PlayOneTime(SFX().collectItem);
    if (!isCollidWithBlue) platform::Log::Message("Collect Item");
    for (auto& o : showObj)
        if (o) o->SetActive(true);
    letMove = false;
    // Tells LazeButtonController::KeyBack that the key is home, and keeps Update from carrying the
    // item again.
    isCollectDone = true;
}

}  // namespace level_objects

using level_objects::MoveToPlayer;
using level_objects::Scanner;
using level_objects::Tivi;

namespace {

// A scanner's cable runs from its foot; its core is the scanning hand's colour.
void DrawScannerCable(const Scanner& scanner, platform::DrawContext& ctx) {
    const platform::SkeletonAnimation* door = scanner.door.Get();
    if (!door || !scanner.gameObject->ActiveInHierarchy() || !door->gameObject->ActiveInHierarchy()) return;
    constexpr float kFootBelowCentre = 0.65f;  // the scanner's sprite is 1.3 units tall
    const glm::vec3 s = scanner.gameObject->transform.Position();
    // The offset is half the sprite's height, so a scanner centred at y 1.0 starts its cable at
    // 0.35. The colour changes when turnoff is cleared, as the door opens.
    level_objects::DrawDoorCable(ctx, {s.x, s.y - kFootBelowCentre}, *door->gameObject,
                                 !scanner.turnoff        ? "#74b652"
                                 : scanner.isOpenWithRed ? "#f2727a"
                                                         : "#7fb2f0");
}

}  // namespace

LR_DRAW(Scanner, DrawScannerCable)

LR_REGISTER(Scanner, f("processBar", &Scanner::processBar); f("door", &Scanner::door);
            f("isOpenWithRed", &Scanner::isOpenWithRed); f("processSpeed", &Scanner::processSpeed);
            f("isHasAnother", &Scanner::isHasAnother); f("otherProcess", &Scanner::otherProcess);
            f.Check([](Scanner& s, platform::LoadContext& ctx) {
                // Without a bar both the trigger and Update return early, and the door could never
                // open.
                if (!s.processBar) ctx.Fail("a scanner needs its progress bar in \"processBar\"");
            });)
LR_REGISTER(Tivi, f("tiviNoise", &Tivi::tiviNoise);)
LR_REGISTER(MoveToPlayer, f("blueHand", &MoveToPlayer::blueHand); f("redHand", &MoveToPlayer::redHand);
            f("showObj", &MoveToPlayer::showObj); f.Check([](MoveToPlayer& m, platform::LoadContext& ctx) {
                // Update does nothing while the chosen hand is missing, so the item would not
                // arrive and a button waiting for it would stay locked.
                if (!m.blueHand || !m.redHand) ctx.Fail("a carried item needs \"blueHand\" and \"redHand\"");
            });)
