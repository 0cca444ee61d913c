/*
 * Drives a chapter's teaching and warning objects from flags on the shared GameController and from
 * the frame clock. Setup hooks record starting colours, positions or state; Update then polls the
 * flags and starts or steers the longer work. Fades, the pointer's route and the repeating sound
 * run as sequences that resume across frames, so what a sequence shares with Update, such as the
 * pointer's current move, is kept in members.
 */
#include "level_objects/Hints.h"

#include <algorithm>

#include "level_objects/LevelObjects.h"
#include "platform/input/Input.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

namespace level_objects {

using platform::GameObject;

// ---- HintController ----

void HintController::OnCreate() {
    // The dialog's colour becomes the shared one: FadeOut paints both sprites with it, and its
    // first alpha is what the texts' fade is measured against.
    if (platform::SpriteRenderer* d = dialogSprite.Get()) colorA = d->color;
    startAlpha_ = colorA.a;
    texts_.clear();
    std::vector<platform::Transform*> open{&transform()};
    while (!open.empty()) {
        platform::Transform* t = open.back();
        open.pop_back();
        if (auto* text = t->gameObject->GetComponent<platform::Text>())
            texts_.emplace_back(text, text->color);
        for (platform::Transform* c : t->Children()) open.push_back(c);
    }
}

void HintController::Update() {
    GameController& gc = GC();
    if (!gc.nextHint) return;
    // Lowering the flag lets one raise start one fade; left up, each frame would start another
    // FadeOut, all draining the same alpha.
    gc.nextHint = false;
    StartSequence(FadeOut());
}

platform::Sequence HintController::FadeOut() {
    for (;;) {
        // Tested before the subtraction, so alpha 0 is painted and a frame passes before the
        // object is switched off.
        if (colorA.a <= 0.0f) {
            gameObject->SetActive(false);
            co_return;
        }
        colorA.a = std::max(0.0f, colorA.a - platform::Time::deltaTime);
        if (platform::SpriteRenderer* d = dialogSprite.Get()) d->color = colorA;
        if (platform::SpriteRenderer* h = hintSprite.Get()) h->color = colorA;
        // Texts fade in proportion to their own alpha: a bubble that began at 0.8 and is now at
        // 0.4 gives 0.5, so a text of alpha 0.6 shows at 0.3.
        const float share = startAlpha_ > 0.0f ? colorA.a / startAlpha_ : 0.0f;
        for (auto& [text, colour] : texts_)
            if (platform::Text* t = text.Get()) t->color.a = colour.a * share;
        co_await platform::NextFrame();
    }
}

// ---- StarterGuide ----

void StarterGuide::OnCreate() {
    glm::vec2 origin(ChapterRoot(transform())->Position());
    for (auto& p : movePoint) p += origin;
    if (!movePoint.empty()) transform().SetPosition(glm::vec3(movePoint[0], transform().Position().z));
    index = 0;
}

void StarterGuide::OnEnable() {
    sprite_ = gameObject->GetComponent<platform::SpriteRenderer>();
    moving_ = false;
    StartSequence(StartGuide());
}

void StarterGuide::Restart(float now) {
    fadeStart_ = now;
    if (sprite_) sprite_->color.a = 0.0f;
}

void StarterGuide::Update() {
    GameController& gc = GC();
    if (platform::Input::TouchCount() > 0 || gc.nextHint || gc.isRestartLevel) {
        gameObject->SetActive(false);
        return;
    }
    const float now = static_cast<float>(platform::Time::time);
    if (sprite_) sprite_->color.a = std::clamp((now - fadeStart_) / 1.5f, 0.0f, 1.0f);
    if (moving_) {
        // A zero duration counts as finished, which avoids the division and lands on the target at
        // once.
        float u = moveDuration_ > 0.0f ? std::clamp((now - moveStart_) / moveDuration_, 0.0f, 1.0f) : 1.0f;
        glm::vec2 p = moveFrom_ + (moveTo_ - moveFrom_) * u;
        transform().SetPosition(glm::vec3(p, transform().Position().z));
        if (u >= 1.0f) moving_ = false;
    }
}

platform::Sequence StarterGuide::StartGuide() {
    Restart(static_cast<float>(platform::Time::time));
    for (;;) {
        for (const glm::vec2& p : movePoint) {
            // Starting from the current position means a move cut short causes no jump. A new
            // target comes every second: with speedMove 8 the pointer covers about an eighth of
            // the way before the next point takes over.
            moveFrom_ = glm::vec2(transform().Position());
            moveTo_ = p;
            moveStart_ = static_cast<float>(platform::Time::time);
            moveDuration_ = speedMove;
            moving_ = true;
            co_await platform::Seconds(1.0f);
        }
        co_await platform::Seconds(2.0f);
        moving_ = false;
        // The next round's first move runs from this point to itself, so the pointer waits here
        // for a second while it fades in.
        transform().SetPosition(glm::vec3(movePoint[0], transform().Position().z));
        Restart(static_cast<float>(platform::Time::time));
    }
}

// ---- GuideText ----

std::string GuideText::Compose(const std::string& first, const std::string& colour, const std::string& middle,
                               const std::string& last) {
    return first + " <color=" + colour + ">" + middle + " </color>" + last;
}

void GuideText::OnStart() {
    if (platform::Text* t = text.Get())
        t->text = Compose(firstString, colorMiddleString, middleString, lastString);
}

// ---- Warning ----

void Warning::Update() {
    if (isPlayed) return;
    isPlayed = true;
    StartSequence(PlayWarningSound());
}

platform::Sequence Warning::PlayWarningSound() {
    for (;;) {
        GameController& gc = GC();
        // Tested before each sound, so a sequence that wakes after a restart or a finished story
        // ends silently.
        if (!gameObject->ActiveInHierarchy() || gc.isRestartLevel || gc.storyDone) co_return;
        SFX().PlayOneTime(SFX().warning);
        co_await platform::Seconds(REPEAT);
    }
}

// ---- ShowInATime ----

void ShowInATime::OnCreate() {
    setActive = true;
    time = 0.0f;
}

bool ShowInATime::Warning() const {
    // Holds only in the hidden half of the cycle: with timeToShow 3 and warnBefore 0.75, from 2.25
    // s until the flip resets time.
    const GameObject* obj = objToShow.Get();
    return obj && !setActive && !obj->ActiveSelf() && warnBefore > 0.0f && time >= timeToShow - warnBefore &&
           !GC().isLevelComplete && !GC().isLevelFalse;
}

void ShowInATime::Update() {
    GameObject* obj = objToShow.Get();
    if (!obj) return;
    time += platform::Time::deltaTime;
    GameController& gc = GC();
    if (time >= timeToShow && !gc.isLevelComplete) {
        time = 0.0f;
        // Checked before the flip, so the sound goes with appearing, not with hiding.
        if (!obj->ActiveInHierarchy()) SFX().PlayOneTime(SFX().laze);
        obj->SetActive(!setActive);
        setActive = !setActive;
    }
    if (gc.isLevelComplete && obj->ActiveInHierarchy()) obj->SetActive(false);
    // Called with false too, since that call is what puts the normal sprite back.
    warning_.Show(*gameObject, Warning(), time);
}

}  // namespace level_objects

using level_objects::GuideText;
using level_objects::HintController;
using level_objects::ShowInATime;
using level_objects::StarterGuide;
using level_objects::Warning;

LR_REGISTER(HintController, f("hintSprite", &HintController::hintSprite);
            f("dialogSprite", &HintController::dialogSprite);)
LR_REGISTER(StarterGuide, f("movePoint", &StarterGuide::movePoint); f("speedMove", &StarterGuide::speedMove);
            f.Check([](StarterGuide& s, platform::LoadContext& ctx) {
                // StartGuide reads movePoint[0] untested, so an empty list has to be refused at
                // load.
                if (s.movePoint.empty())
                    ctx.Fail("a starter guide needs at least one point in \"movePoint\"");
            });)
LR_REGISTER(GuideText, f("text", &GuideText::text); f("firstString", &GuideText::firstString);
            f("middleString", &GuideText::middleString); f("lastString", &GuideText::lastString);
            f("colorMiddleString", &GuideText::colorMiddleString);)
LR_REGISTER(Warning, )
LR_REGISTER(ShowInATime, f("timeToShow", &ShowInATime::timeToShow); f("objToShow", &ShowInATime::objToShow);
            f("warnBefore", &ShowInATime::warnBefore);)
