/*
 * Runs the scripted ending of a won level and an introduction that plays once. The ending polls
 * for the win, then hands itself to the shared RunStory sequence, which calls back for one step
 * per cool-down and for the finale. Steps reach the actors only by switching objects on: a step
 * object reacts in its OnEnable, looks up the actor in the scene and sends it to the step object's
 * own position. The storyDone flag on the game controller links the two halves, since the last
 * step sets it and RunStory reads it to stop stepping.
 */
#include "characters/Stories.h"

#include "characters/BlueMonsterAnim.h"
#include "characters/DoorAnim.h"
#include "characters/PlayerAnim.h"
#include "characters/ScanAnim.h"
#include "core/GameController.h"
#include "level_objects/GoalDevices.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"
#include "ui/SFXManager.h"
#include "ui/UIController.h"

namespace {

platform::Scene& CurrentScene() {
    return platform::Engine::Current().GetScene();
}

// Mirrors an actor about the vertical axis.
void TurnBack(platform::Transform& t) {
    // The turn is multiplied onto the current rotation, so it is relative: a second call brings
    // the actor back to its first facing.
    t.SetLocalRotation(t.LocalRotation() * glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
}

}  // namespace

// Only the last entry is consulted; earlier items may still be on their way when this returns
// true.
bool StoryItemsHome(const std::vector<platform::Ref<level_objects::MoveToPlayer>>& items) {
    if (items.empty()) return true;
    const level_objects::MoveToPlayer* last = items.back().Get();
    return !last || last->isCollectDone;
}

// ---- LevelCompleteStory ----

void LevelCompleteStory::Update() {
    if (!GameController::Instance()->isLevelComplete || isStoryPlayed) return;
    // Set before the sequence starts, because the win flag stays up over many frames and each
    // would otherwise start another story.
    isStoryPlayed = true;
    StartSequence(RunStory(*this, 0.5f));
}

platform::Sequence LevelCompleteStory::ScanToy() {
    if (platform::SkeletonAnimation* s = scanToyAnim.Get()) s->SetAnimationName("scanning");
    co_await platform::Seconds(2.0f);
    if (platform::SkeletonAnimation* s = scanToyAnim.Get()) s->SetAnimationName("accpet");
}

// Takes one step per call. With three objects, a cool-down of 1.5 and nothing carried, the steps
// fall at about 0.5, 2.0 and 3.5 seconds; the third sets storyDone, RunStory sees it at 5.0 and
// the finale comes at 6.0.
void LevelCompleteStory::PlayerCompleteStory() {
    const int n = static_cast<int>(objToDisplay.size());
    // Keeps the list access below in range.
    if (index >= n) {
        GameController::Instance()->storyDone = true;
        return;
    }
    // Here index is still the step about to be shown. With order 4 the scan starts with
    // objToDisplay[2], the third step; an order below 2 never matches, so no scan runs.
    if (isHasScanToy && index == order - 2) {
        StartSequence(ScanToy());
        SFXManager::Instance()->PlayOneTime(SFXManager::Instance()->scanMachine);
    }
    const size_t i = static_cast<size_t>(index);
    if (platform::GameObject* show = objToDisplay[i].Get()) show->SetActive(true);
    // A hide list shorter than the steps leaves the missing steps hiding nothing.
    if (i < objToHide.size())
        if (platform::GameObject* hide = objToHide[i].Get()) hide->SetActive(false);
    ++index;
    // Set in the same call as the last step, so RunStory goes on to the finale without calling for
    // a further step.
    if (index == n) GameController::Instance()->storyDone = true;
    // Here index already counts the step just shown: with order 4 the door opens with
    // objToDisplay[3], one step after the scan starts. Clearing isHasDoor keeps the later steps
    // from opening it again.
    if (isHasDoor && index >= order) {
        if (platform::SkeletonAnimation* d = doorAnim.Get()) d->SetAnimationName("open");
        SFXManager::Instance()->PlayDoorOpen();
        isHasDoor = false;
    }
}

void LevelCompleteStory::Finale() {
    UIController::Instance()->ShowNextLevelButton();
    SFXManager* sfx = SFXManager::Instance();
    // Lowers the soundtrack under the two clips that follow; nothing in this class raises it
    // again.
    if (sfx->soundTrackAudioSouce) sfx->soundTrackAudioSouce->volume = 0.1f;
    sfx->PlayOneTime(sfx->stingerWin);
    sfx->PlayOneTime(sfx->cheering);
}

// ---- PlayerEndLevel ----

void PlayerEndLevel::OnEnable() {
    if (isPlayer) PlayerAction();
    if (isMonster) MonsterAction();
    // An actor that is not in the scene any more (faded out, inactive) is skipped.
    if (isDoor)
        if (DoorAnim* door = CurrentScene().FindFirst<DoorAnim>()) door->PlayDoorOpen();
    if (isScanMachine)
        if (ScanAnim* scan = CurrentScene().FindFirst<ScanAnim>()) scan->PlayScanning();
}

// The flags are tested in turn and are not alternatives: when several are set, each takes effect
// and the last pose request comes last.
void PlayerEndLevel::PlayerAction() {
    PlayerAnim* anim = CurrentScene().FindFirst<PlayerAnim>();
    if (!anim) return;
    platform::Transform& actor = anim->gameObject->transform;
    if (isTurnback) TurnBack(actor);
    // The target depth is fixed at 0, whatever the step object's own depth.
    const glm::vec3 to(glm::vec2(transform().Position()), 0.0f);
    auto move = [&](std::function<void()> done) {
        platform::DOMove(actor, to, moveTime).Ease(platform::Ease::Linear).OnComplete(std::move(done));
    };
    platform::Ref<PlayerAnim> ref(anim);
    const bool fade = isFadeOut;
    // Captures copies, because it runs when the move ends, long after this function has returned;
    // the Ref is resolved then, as the character may be gone.
    auto afterWalk = [ref, fade] {
        if (PlayerAnim* a = ref.Get(); a && fade) a->PlayPlayerFadeOut();
    };
    // A jump ends in the grounding pose and ignores isFadeOut, unlike the walk and the runs.
    if (isJumping) {
        anim->PlayPlayerJump();
        move([ref] {
            platform::Log::Message("Grounding!!!");
            if (PlayerAnim* a = ref.Get()) a->PlayPlayerGrounding(1.5f);
        });
    }
    if (isWalking) {
        anim->PlayPlayerWalking();
        move(afterWalk);
    }
    if (isRunningFear) {
        anim->PlayPlayerRunFear();
        move(afterWalk);
    }
    if (isRunningHappy) {
        anim->PlayPlayerRunHappy();
        move(afterWalk);
    }
    if (isDance) anim->PlayPlayerDance_1();
    if (isDance2) anim->PlayPlayerDance_2();
    if (isDance3) anim->PlayPlayerDance_3();
    if (isHolding) anim->PlayPlayerHoldingItem();
    if (isUsingItem) StartSequence(UseItem(anim));
    if (idleFear) anim->PlayPlayerIdleFear();
}

platform::Sequence PlayerEndLevel::UseItem(PlayerAnim* anim) {
    platform::Ref<PlayerAnim> ref(anim);
    if (platform::GameObject* it = item.Get()) it->SetActive(true);
    anim->PlayPlayerUseItem();
    co_await platform::Seconds(1.0f);
    // Resolved again after the wait, since the item may have been destroyed meanwhile.
    if (platform::GameObject* it = item.Get()) it->SetActive(false);
}

void PlayerEndLevel::MonsterAction() {
    BlueMonsterAnim* anim = CurrentScene().FindFirst<BlueMonsterAnim>();
    if (!anim) return;
    platform::Transform& actor = anim->gameObject->transform;
    if (isTurnback) TurnBack(actor);
    const glm::vec3 to(glm::vec2(transform().Position()), 0.0f);
    if (isMonsterChase) {
        anim->PlayMoggoRun_1();
        platform::DOMove(actor, to, moveTime);
    }
    if (isMonsterCatchMiss) {
        anim->PlayMoggoRun_1();
        platform::Ref<BlueMonsterAnim> ref(anim);
        // The miss pose waits for the end of the run, moveTime seconds later.
        platform::DOMove(actor, to, moveTime).OnComplete([ref] {
            if (BlueMonsterAnim* a = ref.Get()) a->PlayCatchMiss();
        });
    }
    if (isMonsterAngry) anim->PlayAngry();
    if (isMonsterFadeIn) anim->PlayFadeIn();
}

// ---- OpenStory ----

void OpenStory::OnEnable() {
    if (platform::Prefs::GetInt(kPlayedKey, 0) != 0) {
        gameObject->SetActive(false);
        return;
    }
    shown_ = 0.0f;
    StartSequence(Play());
    // Recorded at the start, so an introduction cut short by a tap still counts as played.
    platform::Prefs::SetInt(kPlayedKey, 1);
}

void OpenStory::Update() {
    // Taps of its first second are held (a tap meant for the screen before);
    // later ones end it.
    if (shown_ >= skipAfter && platform::Input::GetMouseButtonDown(0)) {
        gameObject->SetActive(false);
        return;
    }
    // Added after the test, so a tap is judged by the time shown up to the previous frame.
    shown_ += platform::Time::deltaTime;
}

platform::Sequence OpenStory::Play() {
    // Without a tap the story closes itself here; with the defaults a tap can end it between
    // seconds 1 and 8.
    co_await platform::Seconds(playTime);
    gameObject->SetActive(false);
}

// The progress fields isStoryPlayed and index are left out of the list; only the settings are
// described.
LR_REGISTER(LevelCompleteStory, f("objToDisplay", &LevelCompleteStory::objToDisplay);
            f("objToHide", &LevelCompleteStory::objToHide); f("coolDown", &LevelCompleteStory::coolDown);
            f("moveToPlayerObj", &LevelCompleteStory::moveToPlayerObj);
            f("isHasDoor", &LevelCompleteStory::isHasDoor); f("doorAnim", &LevelCompleteStory::doorAnim);
            f("isHasScanToy", &LevelCompleteStory::isHasScanToy);
            f("scanToyAnim", &LevelCompleteStory::scanToyAnim); f("order", &LevelCompleteStory::order);)
LR_REGISTER(PlayerEndLevel, f("isPlayer", &PlayerEndLevel::isPlayer);
            f("isMonster", &PlayerEndLevel::isMonster); f("isDoor", &PlayerEndLevel::isDoor);
            f("isScanMachine", &PlayerEndLevel::isScanMachine); f("moveTime", &PlayerEndLevel::moveTime);
            f("isTurnback", &PlayerEndLevel::isTurnback); f("isJumping", &PlayerEndLevel::isJumping);
            f("isWalking", &PlayerEndLevel::isWalking); f("isRunningFear", &PlayerEndLevel::isRunningFear);
            f("isRunningHappy", &PlayerEndLevel::isRunningHappy); f("isFadeOut", &PlayerEndLevel::isFadeOut);
            f("isDance", &PlayerEndLevel::isDance); f("isDance2", &PlayerEndLevel::isDance2);
            f("isDance3", &PlayerEndLevel::isDance3); f("isHolding", &PlayerEndLevel::isHolding);
            f("isUsingItem", &PlayerEndLevel::isUsingItem); f("item", &PlayerEndLevel::item);
            f("idleFear", &PlayerEndLevel::idleFear); f("isMonsterChase", &PlayerEndLevel::isMonsterChase);
            f("isMonsterCatchMiss", &PlayerEndLevel::isMonsterCatchMiss);
            f("isMonsterAngry", &PlayerEndLevel::isMonsterAngry);
            f("isMonsterFadeIn", &PlayerEndLevel::isMonsterFadeIn);)
LR_REGISTER(OpenStory, f("playTime", &OpenStory::playTime); f("skipAfter", &OpenStory::skipAfter);)
