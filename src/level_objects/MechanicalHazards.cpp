/*
 * Moves a chapter's hazards and handles the few that act on the player directly. Saws, the press
 * and fireballs set their transform every frame from speed and deltaTime, while the mace is
 * steered through its body's angular velocity. The button reaches its saws only through their stop
 * flag, and the shooter places its fireballs under the chapter root. Bombs and the poison flame
 * respond to contacts, triggers or particles by killing the player or failing the level.
 */
#include "level_objects/MechanicalHazards.h"

#include <cmath>

#include "arm/PlayerBodyController.h"
#include "level_objects/LevelObjects.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Engine.h"

namespace level_objects {

using platform::GameObject;

namespace {

glm::vec2 XY(const platform::Transform& t) {
    return glm::vec2(t.Position());
}

void MoveTo(platform::Transform& t, glm::vec2 p) {
    t.SetPosition(glm::vec3(p, t.Position().z));
}

}  // namespace

// ---- SawMoveControll ----

void SawMoveControll::OnCreate() {
    // The path is written in the chapter's own coordinates.
    glm::vec2 origin = XY(*ChapterRoot(transform()));
    // Converted to world coordinates once, here, because Update compares the points with the saw's
    // world position.
    for (auto& p : pointToMove) p += origin;
    if (!pointToMove.empty()) {
        MoveTo(transform(), pointToMove[0]);
        moveForward = true;
    }
    index = 0;
    isStopSawMove = false;
}

void SawMoveControll::Update() {
    const int n = static_cast<int>(pointToMove.size());
    // With a single point there is nowhere to travel, and the turning code below relies on at
    // least two points to keep index in range.
    if (n > 1 && !isStopSawMove) {
        glm::vec2 to = pointToMove[static_cast<size_t>(index)];
        glm::vec2 at = MoveTowards(XY(transform()), to, moveSpeed * platform::Time::deltaTime);
        MoveTo(transform(), at);
        // MoveTowards lands exactly on the target, so this tiny tolerance is enough. The saw
        // starts on point 0, so its first update arrives at once and picks point 1.
        if (glm::length(to - at) < 0.00001f) {
            if (moveForward) {
                index += 1;
                // Past the last point the path either wraps or turns back: three points give 0, 1,
                // 2, 0 with loop, and 0, 1, 2, 1, 0, 1 without it. The turn aims at n - 2 because
                // the saw already stands on n - 1.
                if (index >= n) {
                    if (loop) {
                        index = 0;
                    } else {
                        moveForward = false;
                        index = n - 2;
                    }
                }
            } else {
                // Remembered before the decrement: arriving at point 0 would leave index at -1, so
                // the saw turns forward and aims at point 1 instead.
                bool wasFirst = index == 0;
                index -= 1;
                if (wasFirst) {
                    moveForward = true;
                    index = 1;
                }
            }
        }
    }
    // Outside the travel test, so a stopped saw or one with a single point keeps spinning.
    transform().SetLocalRotation(transform().LocalRotation() *
                                 glm::angleAxis(glm::radians(turnAroundSpeed), glm::vec3(0, 0, 1)));
}

// ---- StopSawButton ----

void StopSawButton::OnCreate() {
    for (auto& s : sawMove)
        if (SawMoveControll* saw = s.Get()) saw->isStopSawMove = false;
    isTriggerWithButton = false;
}

void StopSawButton::OnTriggerBegin(platform::Collider2D& other) {
    // Touching only arms the button; Update does the switching once isMouseUp is set.
    if (other.gameObject && other.gameObject->CompareTag("Blue Hand")) isTriggerWithButton = true;
}

void StopSawButton::OnTriggerStay(platform::Collider2D& other) {
    OnTriggerBegin(other);
}

void StopSawButton::OnTriggerEnd(platform::Collider2D& other) {
    // Leaving while isMouseUp is false keeps the button armed, so Update can still act on a later
    // release.
    if (other.gameObject && IsHand(*other.gameObject) && GC().isMouseUp) isTriggerWithButton = false;
}

void StopSawButton::Update() {
    if (!isTriggerWithButton || !GC().isMouseUp) return;
    // Each saw flips its own flag, so a group in mixed states swaps rather than falling into line.
    // A restarted saw goes on to the point it was heading for, since index is untouched.
    for (auto& s : sawMove)
        if (SawMoveControll* saw = s.Get()) saw->isStopSawMove = !saw->isStopSawMove;
    isTriggerWithButton = false;
}

// ---- StampingMachine ----

void StampingMachine::OnCreate() {
    isLiftUp = false;
    // The placed position is the top of the stroke; Update measures the bottom from it, so the
    // press does not drift over many cycles.
    originPos = XY(transform());
}

void StampingMachine::Update() {
    const float dt = platform::Time::deltaTime;
    if (isLiftUp) {
        glm::vec2 p = MoveTowards(XY(transform()), originPos, speedUp * dt);
        MoveTo(transform(), p);
        if (glm::length(originPos - p) < 0.00001f) isLiftUp = false;
    } else {
        // Direction changes only on arrival at either end. With the defaults, a range of 2 takes
        // about 0.2 s down at speed 10 and 2 s back up at speed 1.
        glm::vec2 bottom = originPos - glm::vec2(0, range);
        glm::vec2 p = MoveTowards(XY(transform()), bottom, speedDown * dt);
        MoveTo(transform(), p);
        if (glm::length(bottom - p) < 0.00001f) isLiftUp = true;
    }
}

// ---- MaceControl ----

void MaceControl::OnCreate() {
    maceRb = gameObject->GetComponent<platform::Rigidbody2D>();
    if (platform::Rigidbody2D* rb = maceRb.Get()) rb->SetAngularVelocity(verocity);
}

void MaceControl::PhysicsStep() {
    platform::Rigidbody2D* rb = maceRb.Get();
    if (!rb || !rb->IsKinematic()) return;
    float angle = glm::radians(transform().Angle2D());
    // The pull is always back towards angle 0: with swing 120, an angle of 30 degrees takes 60
    // degrees per second off the speed each second, and -30 adds as much.
    rb->SetAngularVelocity(rb->AngularVelocity() - swing * std::sin(angle) * platform::Time::deltaTime);
}

void MaceControl::Update() {
    Push();
}

void MaceControl::Push() {
    platform::Rigidbody2D* rb = maceRb.Get();
    if (!rb) return;
    // This is the quaternion's z, the sine of half the angle for a turn about z, not degrees: the
    // default limit of 0.1 is about 11.5 degrees.
    float z = transform().Rotation().z;
    float w = rb->AngularVelocity();
    // Tops the speed up to verocity just after the mace passes the bottom, and only in the
    // direction it is already swinging, so lost speed is restored without reversing or slowing it.
    if (z > 0 && z < rightPushRange && w > 0 && w < verocity) {
        rb->SetAngularVelocity(verocity);
        return;
    }
    if (z < 0 && z > leftPushRange && w < 0 && w > -verocity) rb->SetAngularVelocity(-verocity);
}

// ---- Bomb ----

void Bomb::KillPlayer() {
    gameObject->SetActive(false);
    if (PlayerBodyController* body = CurrentScene().FindFirst<PlayerBodyController>())
        body->PlayerDeadByBomb();
    // The effect hangs from the chapter root, not from the bomb, so it still shows although the
    // bomb is already inactive.
    SpawnEffect(explosionEffect, XY(transform()), 1.0f, 3.0f, transform());
    SFX().PlayOneTime(SFX().explosion);
}

void Bomb::OnContactBegin(const platform::Contact2D& contact) {
    GameObject* o = contact.gameObject();
    // exploded_ makes the bomb go off once, however many contacts or trigger exits are reported.
    if (!o || exploded_ || !gameObject->ActiveInHierarchy()) return;
    if (o->CompareTag("Break Wall")) {
        exploded_ = true;
        gameObject->SetActive(false);
        SFX().PlayOneTime(SFX().explosion);
        o->SetActive(false);
        // Breaking a wall centres a larger blast on the wall; the other cases use the bomb's own
        // position.
        SpawnEffect(explosionEffect, XY(o->transform), 1.5f, 3.0f, transform());
    } else if (o->CompareTag("Player")) {
        exploded_ = true;
        KillPlayer();
    } else if (IsHand(*o)) {
        exploded_ = true;
        gameObject->SetActive(false);
        SpawnEffect(explosionEffect, XY(transform()), 1.0f, 3.0f, transform());
    }
}

void Bomb::OnTriggerEnd(platform::Collider2D& other) {
    if (exploded_ || !other.gameObject || !other.gameObject->CompareTag("Player")) return;
    // Set before KillPlayer, so a callback raised while the bomb is switched off finds it already
    // spent.
    exploded_ = true;
    KillPlayer();
}

// ---- PoisonFlame ----

void PoisonFlame::OnCreate() {
    poisonParticle = gameObject->GetComponent<platform::ParticleEffect>();
}

void PoisonFlame::Update() {
    time += platform::Time::deltaTime;
    if (time >= coolDown) {
        time = 0.0f;
        if (platform::ParticleEffect* p = poisonParticle.Get()) p->Play();
    }
    const GameController& gc = GC();
    const bool over = gc.isLevelComplete || gc.isLevelFalse;
    // Time has been reset by now if a puff just started, so the warning ends with it. With
    // coolDown 5 and warnBefore 0.6 it shows from 4.4 s; once the level is decided it stays off,
    // though the puffs go on.
    warning_.Show(*gameObject, !over && warnBefore > 0.0f && time >= coolDown - warnBefore, time);
}

void PoisonFlame::OnParticleHit(GameObject& other) {
    if (IsHand(other)) GC().Decide(GameController::Result::Failed);
}

void PoisonFlame::OnTriggerBegin(platform::Collider2D& other) {
    if (other.gameObject && IsHand(*other.gameObject)) GC().Decide(GameController::Result::Failed);
}

// ---- EnemyShoot ----

void EnemyShoot::OnCreate() {
    // The name must match the one OnStart passes to InvokeRepeating, and it is registered here so
    // that it exists before the timer is set. By default shots come at about 1, 4 and 7 s.
    RegisterMethod("SpawnEnemyFire", [this] { SpawnEnemyFire(); });
}

void EnemyShoot::OnStart() {
    InvokeRepeating("SpawnEnemyFire", timeStartSpawn, repeatTime);
}

void EnemyShoot::SpawnEnemyFire() {
    if (!fireBallPrefab) return;
    // Under the chapter, so no shot outlives it.
    platform::Transform* chapter = ChapterRoot(transform());
    GameObject* ball = platform::Instantiate(fireBallPrefab, std::nullopt, std::nullopt, chapter);
    if (!ball) return;
    ball->transform.SetPosition(transform().Position());
    // FireMove takes its direction from this rotation, so turning the shooter aims the shot.
    ball->transform.SetRotation(transform().Rotation());
}

// ---- FireMove ----

void FireMove::OnCreate() {
    age_ = 0.0f;
}

void FireMove::Update() {
    const float dt = platform::Time::deltaTime;
    age_ += dt;
    // Unrotated shots fly left; a shooter turned 90 degrees about z sends them straight down.
    glm::vec3 left = transform().Rotation() * glm::vec3(-1, 0, 0);
    transform().SetPosition(transform().Position() + left * (speed * dt));
    float x = transform().Position().x;
    // The band is measured in world x around 0, not from the shooter: at speed 5, a shot going
    // left from x = 4 leaves the default band after about 2 s.
    if (x < -xBound || x > xBound || age_ >= MAX_LIFETIME) CurrentScene().Destroy(gameObject);
}

}  // namespace level_objects

using level_objects::Bomb;
using level_objects::EnemyShoot;
using level_objects::FireMove;
using level_objects::MaceControl;
using level_objects::PoisonFlame;
using level_objects::SawMoveControll;
using level_objects::StampingMachine;
using level_objects::StopSawButton;

LR_REGISTER(SawMoveControll, f("moveSpeed", &SawMoveControll::moveSpeed);
            f("turnAroundSpeed", &SawMoveControll::turnAroundSpeed);
            f("pointToMove", &SawMoveControll::pointToMove); f("loop", &SawMoveControll::loop);
            f.Check([](SawMoveControll& s, platform::LoadContext& ctx) {
                // One point is enough: the saw then spins in place.
                if (s.pointToMove.empty()) ctx.Fail("a saw needs at least one point in \"pointToMove\"");
            });)
LR_REGISTER(StopSawButton, f("sawMove", &StopSawButton::sawMove);)
LR_REGISTER(StampingMachine, f("speedUp", &StampingMachine::speedUp);
            f("speedDown", &StampingMachine::speedDown); f("range", &StampingMachine::range);)
LR_REGISTER(MaceControl, f("leftPushRange", &MaceControl::leftPushRange);
            f("rightPushRange", &MaceControl::rightPushRange); f("verocity", &MaceControl::verocity);
            f("swing", &MaceControl::swing);)
LR_REGISTER(Bomb, f("explosionEffect", &Bomb::explosionEffect);)
LR_REGISTER(PoisonFlame, f("coolDown", &PoisonFlame::coolDown); f("warnBefore", &PoisonFlame::warnBefore);)
LR_REGISTER(EnemyShoot, f("fireBallPrefab", &EnemyShoot::fireBallPrefab);
            f("timeStartSpawn", &EnemyShoot::timeStartSpawn); f("repeatTime", &EnemyShoot::repeatTime);
            f.Check([](EnemyShoot& s, platform::LoadContext& ctx) {
                if (!s.fireBallPrefab) ctx.Fail("a shooter needs a fireball template in \"fireBallPrefab\"");
                // Written as a negated comparison so that NaN is refused along with zero and
                // negative values.
                if (!(s.repeatTime > 0.0f))
                    ctx.Fail("\"repeatTime\" must be above 0 (a shot every frame otherwise)");
            });)
LR_REGISTER(FireMove, f("xBound", &FireMove::xBound); f("speed", &FireMove::speed);)
