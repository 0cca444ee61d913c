/*
 * Runs the electric beams and the hand-pressed buttons that switch them. A beam is a ray cast from
 * its first point away from its launcher; what it meets is passed on as a shock animation and as
 * flags or a result in the shared GameController. Buttons remember hand contact from the trigger
 * callbacks and act in Update when the mouse is released, setting their listed objects active or
 * inactive. Enabling an object in turn drives the single beam test and the lit or unlit look. The
 * registrations at the end bind the fields to their data names.
 */
#include "level_objects/Electricity.h"

#include "characters/BlueMonsterAnim.h"
#include "characters/DoorAnim.h"
#include "characters/PlayerAnim.h"
#include "level_objects/GoalDevices.h"
#include "level_objects/LevelObjects.h"
#include "platform/render/DrawRegistry.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"

namespace level_objects {

using platform::GameObject;

namespace {

glm::vec2 XY(const GameObject& o) {
    return glm::vec2(o.transform.Position());
}

// The beam leaves `first` away from `launcher`.
glm::vec2 BeamDirection(const GameObject* first, const GameObject* launcher) {
    // With either end missing there is no direction to give, and the caller receives a zero
    // vector.
    if (!first || !launcher) return glm::vec2(0.0f);
    return Normalised(XY(*first) - XY(*launcher));
}

void ShockPlayer() {
    if (PlayerAnim* anim = CurrentScene().FindFirst<PlayerAnim>()) anim->PlayPlayerElectricShock();
}

void ShockMonster() {
    if (BlueMonsterAnim* anim = CurrentScene().FindFirst<BlueMonsterAnim>()) anim->PlayElectricShock();
}

}  // namespace

// ---- ElectricMachineController ----

void ElectricMachineController::OnCreate() {
    platform::LineRenderer* line = electricLine.Get();
    GameObject* first = firstPoint.Get();
    if (!line || !first) return;
    // The line starts with a single point. Update leaves before its hit tests while there are
    // fewer than two, so a beam that has not yet been active harms nobody.
    line->SetPositionCount(1);
    line->SetPosition(0, glm::vec3(XY(*first), 0.0f));
}

void ElectricMachineController::Update() {
    platform::LineRenderer* line = electricLine.Get();
    GameObject* first = firstPoint.Get();
    if (!line || !first) return;
    const glm::vec2 from = XY(*first);
    const glm::vec2 dir = BeamDirection(first, launcher.Get());
    const bool lineActive = line->gameObject->ActiveInHierarchy();
    // The end point is traced again each active frame, so the beam follows obstacles that move in
    // or out. With an obstacle 4 units away the line is 4 long; with none it runs the full 30.
    if (lineActive) {
        auto hit = platform::Physics2D::Raycast(from, dir, MAX_LENGTH, obstacleMask);
        glm::vec2 end = hit ? hit->point : from + dir * MAX_LENGTH;
        line->SetPositionCount(2);
        line->SetPosition(0, glm::vec3(from, 0.0f));
        line->SetPosition(1, glm::vec3(end, 0.0f));
    }
    if (line->PositionCount() < 2) return;
    // The hit tests use the length of the drawn line, so nothing behind the obstacle is struck. On
    // a beam cut at 4 units, a player 6 units away is out of reach.
    const float length = glm::length(glm::vec2(line->points[1]) - glm::vec2(line->points[0]));
    GameController& gc = GC();
    // A line switched off keeps its two old points and so passes the count check above. This test
    // is what stops it from still shocking.
    if (!lineActive || gc.isLevelFalse) return;
    // The player is tested first, and a hit ends the method. When both stand in the beam, the
    // level fails and the monster is not shocked in that frame.
    if (platform::Physics2D::Raycast(from, dir, length, playerMask)) {
        ShockPlayer();
        gc.Decide(GameController::Result::Failed);
        return;
    }
    // The ray is cast every frame, so the flag is needed to keep the shock and its sound from
    // starting again while the monster stays in the beam.
    if (!gc.isMoggoDead && platform::Physics2D::Raycast(from, dir, length, monsterMask)) {
        ShockMonster();
        SFX().PlayMonsterHit();
        gc.isMoggoDead = true;
    }
}

// ---- ElectricShock ----

void ElectricShock::OnEnable() {
    GameController& gc = GC();
    // The test runs once per enabling, not per frame. It is skipped when the level is already
    // complete or restarting, and for an instance that is there just for sound.
    if (!gc.isLevelComplete && !gc.isRestartLevel && !isOnlySound) CheckElectricLine();
}

void ElectricShock::CheckElectricLine() {
    GameObject* first = firstPoint.Get();
    if (!first) return;
    const glm::vec2 from = XY(*first);
    const glm::vec2 dir = BeamDirection(first, launcher.Get());
    GameController& gc = GC();
    // This ray has the fixed reach of LENGTH, 20 units, with no obstacle mask to shorten it. A
    // monster hit does not end the method, so the player is tested in the same call.
    if (platform::Physics2D::Raycast(from, dir, LENGTH, moggo)) {
        // Looked up now: a monster that faded in after the beam was made counts too.
        ShockMonster();
        gc.isMoggoDead = true;
        if (isTargetLevel) {
            // Cleared before the level is completed, so switching the beam on again cannot
            // complete it a second time.
            isTargetLevel = false;
            CompleteLevel();
        }
    }
    if (platform::Physics2D::Raycast(from, dir, LENGTH, player)) {
        ShockPlayer();
        gc.Decide(GameController::Result::Failed);
    }
}

// ---- ElectricLine ----

void ElectricLine::OnCreate() {
    // A renderer set in the data is kept; otherwise the one on the same object is used.
    if (!lineRenderer) lineRenderer = gameObject->GetComponent<platform::LineRenderer>();
    m_animationStep = 0;
    fpsCounter = 0.0f;
}

void ElectricLine::Update() {
    fpsCounter += platform::Time::deltaTime;
    // An fps of zero or less stops the animation and also avoids the division. At fps 30 a step
    // needs about 0.033 s, so with frames of 0.02 s the texture changes on every second frame.
    if (fps <= 0.0f || fpsCounter < 1.0f / fps) return;
    // The counter restarts from zero and drops the surplus, so a slow frame of 0.1 s still moves
    // on by one texture.
    fpsCounter = 0.0f;
    if (textures.empty()) return;
    m_animationStep += 1;
    // The step is raised before it is used, so three textures are shown in the order 1, 2, 0, 1.
    // The wrap keeps the index inside the list.
    if (m_animationStep >= static_cast<int>(textures.size())) m_animationStep = 0;
    if (platform::LineRenderer* line = lineRenderer.Get())
        line->texture = textures[static_cast<size_t>(m_animationStep)];
}

// ---- ElectricSoundManager ----

bool ElectricSoundManager::CheckNumElectricLineActive() const {
    for (const auto& o : electricLine)
        if (o && o->ActiveInHierarchy()) return true;
    return false;
}

void ElectricSoundManager::Update() {
    GameController& gc = GC();
    if (!CheckNumElectricLineActive() || gc.isRestartLevel || gc.storyDone) {
        if (playElectricSound) StopSequence(*playElectricSound);
        // The handle must be cleared as well as stopped: an empty handle is what lets the sound
        // start again when a beam comes back on.
        playElectricSound.reset();
        return;
    }
    // One loop serves all the beams together, since a held handle prevents a second start.
    if (!playElectricSound) playElectricSound = StartSequence(PlaySound());
}

platform::Sequence ElectricSoundManager::PlaySound() {
    // Sparks at once and then every second, without an end of its own. Update has to stop it
    // through the handle.
    for (;;) {
        SFX().PlayElectricSpark();
        co_await platform::Seconds(1.0f);
    }
}

// ---- HideLaze ----

void HideLaze::OnDisable() {
    // The beam's two looks are swapped: laze1 is the lit one, laze2 the one shown while this
    // object is disabled. OnEnable does the reverse.
    if (!isHideLaze) return;
    if (GameObject* on = laze1.Get()) on->SetActive(false);
    if (GameObject* off = laze2.Get()) off->SetActive(true);
}

void HideLaze::OnEnable() {
    // Switched back on, the beam wears its lit look again.
    if (isHideLaze) {
        if (GameObject* on = laze1.Get()) on->SetActive(true);
        if (GameObject* off = laze2.Get()) off->SetActive(false);
    }
    if (isTivi) SFX().PlayOneTime(SFX().tiviNoise);
    if (isMoggoShock) StartSequence(FadeOut());
}

platform::Sequence HideLaze::FadeOut() {
    auto* sprite = gameObject->GetComponent<platform::SpriteRenderer>();
    if (!sprite) co_return;
    // The colour is copied before the wait and written back whole in each step, so a change made
    // to the sprite's colour in the meantime is overwritten.
    platform::Color c = sprite->color;
    co_await platform::Seconds(3.0f);
    while (c.a > 0.0f) {
        // Alpha falls by 1 per second. A sprite that starts at alpha 1 is gone about 4 seconds
        // after enabling: 3 of waiting and 1 of fading.
        c.a -= platform::Time::deltaTime;
        sprite->color = c;
        co_await platform::NextFrame();
    }
}

// ---- LazeButtonController ----

void LazeButtonController::OnCreate() {
    // Only the default blue names are exchanged, so a red-hand button with its own sprites in the
    // data keeps them.
    if (isRedButton && redButton == "button_blue_hand_on") redButton = "button_red_hand_on";
    if (isRedButton && blueButton == "button_blue_hand_off") blueButton = "button_red_hand_off";
    // Despite its name, isTurnOff is true while the objects are on. It is taken from the first
    // object in the list, which stands for the rest; an empty list counts as on, and an empty
    // first reference as off.
    isTurnOff = objToDestroy.empty() || (objToDestroy[0] && objToDestroy[0]->ActiveInHierarchy());
    isTriggerWithHand = false;
    lockOpen_ = false;
    ShowState();
}

bool LazeButtonController::Matches(const GameObject& o) const {
    return isRedButton ? o.CompareTag("Red Hand") : o.CompareTag("Blue Hand");
}

void LazeButtonController::OnTriggerStay(platform::Collider2D& other) {
    if (!other.gameObject || !Matches(*other.gameObject)) return;
    isTriggerWithHand = true;
    // A door button also tells the GameController that a hand rests on the level's target, and
    // takes that back when the hand leaves.
    if (isOpenDoorButton) GC().isCollidingLevelTarget = true;
}

void LazeButtonController::OnTriggerEnd(platform::Collider2D& other) {
    if (!other.gameObject || !Matches(*other.gameObject)) return;
    isTriggerWithHand = false;
    if (isOpenDoorButton) GC().isCollidingLevelTarget = false;
}

bool LazeButtonController::KeyBack() const {
    if (hasKey.empty()) return true;
    // The last key in the list decides alone. A button without keys counts as ready, while a key
    // reference that no longer resolves counts as not brought back. MoveToPlayer sets
    // isCollectDone once the item has arrived.
    const MoveToPlayer* key = hasKey.back().Get();
    return key && key->isCollectDone;
}

void LazeButtonController::Show(const std::string& sprite) {
    if (auto* sr = gameObject->GetComponent<platform::SpriteRenderer>()) sr->sprite = sprite;
}

void LazeButtonController::ShowState() {
    if (LookLocked())
        Show(lockedButton);
    else
        Show(isTurnOff ? redButton : blueButton);
}

void LazeButtonController::Unlock() {
    lockOpen_ = true;
    // Sets the state to off rather than toggling it, so pressing an opened lock again cannot bring
    // the beams back.
    isTurnOff = false;
    SFX().PlayOneTime(SFX().unlock);
    SpawnEffect(spark, XY(*gameObject), 1.0f, 2.0f, transform());
}

void LazeButtonController::Update() {
    GameController& gc = GC();
    // The padlock comes off as soon as the key is home; the press still opens it.
    if (LookLocked() && !hasKey.empty() && KeyBack()) {
        lockOpen_ = true;
        ShowState();
    }
    // A press is the release of the mouse while the matching hand is still touching the button.
    if (!isTriggerWithHand || !gc.isMouseUp) return;
    const glm::vec2 at = XY(*gameObject);
    // A door button completes the level and returns here, so its lock, keys and listed objects
    // play no part in a press.
    if (isOpenDoorButton) {
        isTurnOff = !isTurnOff;
        Show(isTurnOff ? redButton : blueButton);
        CompleteLevel();  // never after a failure
        gc.nextHint = true;
        SpawnEffect(blueSwithFx, at, 1.0f, 2.0f, transform());
        return;
    }
    SFX().PlayOneTime(SFX().switchSound);
    SpawnEffect(blueSwithFx, at, 1.0f, 2.0f, transform());
    // Without keys the first press opens the lock. With keys, the press opens it and completes the
    // level once the key is home; before that, the state stays as it was, though the switch sound
    // and effect have already played.
    if (isHasLock) {
        if (hasKey.empty()) {
            Unlock();
        } else if (KeyBack()) {
            Unlock();
            CompleteLevel();
            gc.nextHint = true;
        }
    } else {
        isTurnOff = !isTurnOff;
    }
    // The objects take the new state directly. Beams that start active make isTurnOff true; the
    // first press on a plain switch makes it false and hides them, the next shows them again.
    // While a key is still away they are left alone.
    if (!objToDestroy.empty() && KeyBack())
        for (auto& o : objToDestroy)
            if (o) o->SetActive(isTurnOff);
    if (!isTurnOff && isHasLaze && isLazeOn) {
        if (platform::AudioSource* src = SFX().audioSource.Get()) src->Stop();
        // Cleared so that later presses do not stop the shared audio source again, which may by
        // then be playing something else.
        isLazeOn = false;
    }
    ShowState();
    gc.nextHint = true;
}

}  // namespace level_objects

using level_objects::ElectricLine;
using level_objects::ElectricMachineController;
using level_objects::ElectricShock;
using level_objects::ElectricSoundManager;
using level_objects::HideLaze;
using level_objects::LazeButtonController;

LR_REGISTER(ElectricMachineController, f("electricLine", &ElectricMachineController::electricLine);
            f("firstPoint", &ElectricMachineController::firstPoint);
            f("launcher", &ElectricMachineController::launcher);
            f("obstacleMask", &ElectricMachineController::obstacleMask);
            f("playerMask", &ElectricMachineController::playerMask);
            f("monsterMask", &ElectricMachineController::monsterMask);
            f.Check([](ElectricMachineController& e, platform::LoadContext& ctx) {
                // Update gives up at once without a line or first point, and without a launcher
                // the beam has no direction, so all three are demanded at load.
                if (!e.electricLine || !e.firstPoint || !e.launcher)
                    ctx.Fail("a beam needs \"electricLine\", \"firstPoint\" and \"launcher\"");
            });)
LR_REGISTER(ElectricShock, f("firstPoint", &ElectricShock::firstPoint);
            f("launcher", &ElectricShock::launcher); f("isTargetLevel", &ElectricShock::isTargetLevel);
            f("moggo", &ElectricShock::moggo); f("player", &ElectricShock::player);
            f("isOnlySound", &ElectricShock::isOnlySound);
            f.Check([](ElectricShock& e, platform::LoadContext& ctx) {
                // A sound-only instance casts no ray, so it may leave both ends out.
                if (!e.isOnlySound && (!e.firstPoint || !e.launcher))
                    ctx.Fail("a beam needs \"firstPoint\" and \"launcher\"");
            });)
LR_REGISTER(ElectricLine, f("lineRenderer", &ElectricLine::lineRenderer);
            f("textures", &ElectricLine::textures); f("fps", &ElectricLine::fps);)
LR_REGISTER(ElectricSoundManager, f("electricLine", &ElectricSoundManager::electricLine);)
LR_REGISTER(HideLaze, f("laze1", &HideLaze::laze1); f("laze2", &HideLaze::laze2);
            f("isHideLaze", &HideLaze::isHideLaze); f("isTivi", &HideLaze::isTivi);
            f("isMoggoShock", &HideLaze::isMoggoShock);)
namespace {

// A door button draws its cable to the chapter's door, so a button far from
// the door still reads as the one that opens it.
void DrawDoorButtonCable(const LazeButtonController& button, platform::DrawContext& ctx) {
    if (!button.isOpenDoorButton || !button.gameObject->ActiveInHierarchy()) return;
    const platform::Transform* chapter = button.gameObject->transform.Parent();
    if (!chapter) return;
    // The door is looked for among the button's siblings, the direct children of the same parent.
    // The first active one with a DoorAnim gets the cable and the search ends; with none, nothing
    // is drawn.
    for (platform::Transform* child : chapter->Children()) {
        const platform::GameObject& o = *child->gameObject;
        if (!o.ActiveInHierarchy() || !o.GetComponent<DoorAnim>()) continue;
        constexpr float kFootBelowCentre = 0.4f;  // the button's plate
        const glm::vec3 b = button.gameObject->transform.Position();
        // The cable starts at the plate: a button centred at y 2.0 gives 1.6. Its colour tells a
        // pressed button from a waiting one, and a waiting one by the hand it needs.
        level_objects::DrawDoorCable(ctx, {b.x, b.y - kFootBelowCentre}, o,
                                     !button.isTurnOff    ? "#74b652"
                                     : button.isRedButton ? "#f2727a"
                                                          : "#7fb2f0");
        return;
    }
}

}  // namespace

LR_DRAW(LazeButtonController, DrawDoorButtonCable)

LR_REGISTER(LazeButtonController, f("objToDestroy", &LazeButtonController::objToDestroy);
            f("redButton", &LazeButtonController::redButton);
            f("blueButton", &LazeButtonController::blueButton);
            f("lockedButton", &LazeButtonController::lockedButton);
            f("isOpenDoorButton", &LazeButtonController::isOpenDoorButton);
            f("isHasLaze", &LazeButtonController::isHasLaze); f("isLazeOn", &LazeButtonController::isLazeOn);
            f("isHasLock", &LazeButtonController::isHasLock);
            f("isRedButton", &LazeButtonController::isRedButton); f("spark", &LazeButtonController::spark);
            f("blueSwithFx", &LazeButtonController::blueSwithFx); f("hasKey", &LazeButtonController::hasKey);)
