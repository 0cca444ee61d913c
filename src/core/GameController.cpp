#include "core/GameController.h"

#include "services/Services.h"
#include "ui/Accessibility.h"
#include "ui/FailureMoment.h"
#include "ui/SFXManager.h"
#include "ui/UIController.h"

void GameController::OnCreate() {
    isCollidingLevelTarget = false;
    isRestartLevel = false;
    isSettingOpen = false;
    isPlayerMoving = false;
    isMoggoDead = false;
}

GameController::Outcome GameController::AttemptOutcome() const {
    if (isLevelComplete) return Outcome::Won;
    if (isLevelFalse || triggerWithMonster || isRestartLevel) return Outcome::Lost;
    return Outcome::Undecided;
}

bool GameController::Decide(Result result) {
    const Outcome now = AttemptOutcome();
    if (now != Outcome::Undecided) {
        // Two hazards in the frame of the failure: the failure sequence has not
        // started yet, and a sharp one still gives its pain sound.
        if (result == Result::Cut && now == Outcome::Lost && !isRestartLevel) triggerWithSaw = true;
        return false;
    }
    switch (result) {
        case Result::Won:
            isLevelComplete = true;
            Accessibility::Vibrate(Accessibility::Buzz::Win);
            break;
        case Result::Cut:
            triggerWithSaw = true;
            [[fallthrough]];
        case Result::Failed:
            isLevelFalse = true;
            break;
        case Result::Caught:
            triggerWithMonster = true;
            Accessibility::Vibrate(Accessibility::Buzz::Catch);
            break;
    }
    return true;
}

void GameController::Update() {
    // Win by release on the target.
    if (isMouseUp && isCollidingLevelTarget && Decide(Result::Won)) nextHint = true;
    // A raised failure starts the failure sequence once.
    if (isLevelFalse && !isLevelComplete && !isRestartLevel) {
        nextHint = true;
        isRestartLevel = true;
        isLevelFalse = false;
        if (triggerWithSaw) SFXManager::Instance()->PlayOneTime(SFXManager::Instance()->femaleOuch);
        FailureMoment::Play();
        StartSequence(StartFailLevelEvent());
        triggerWithMonster = false;
        triggerWithSaw = false;
    }
    if (mainBackground && !mainBackground->ActiveInHierarchy()) mainBackground->SetActive(true);
}

// A release is seen by every per-frame step of its frame and by none after.
// The released hand lowers the flag in its own end-of-frame step, but a hand
// hidden in that frame (the player caught, shocked or landing) has none: the
// flag would stay raised and count a later touch of a button as a press.
void GameController::LateUpdate() {
    isMouseUp = false;
}

platform::Sequence GameController::StartFailLevelEvent() {
    co_await platform::Seconds(1.5f);
    if (ConnectCheck* c = ConnectCheck::Instance()) c->CheckInternet();
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterAds();
    SFXManager::Instance()->PlayOneTime(SFXManager::Instance()->playerDeath);
    UIController::Instance()->ShowRestartLevelButton();
}

void GameController::ResetDataLevel() {
    isLevelFalse = false;
    isLevelComplete = false;
    triggerWithMonster = false;
    storyDone = false;
    isCollidingLevelTarget = false;
    isPlayerMoving = false;
    isMoggoDead = false;
    nextHint = false;
    isRestartLevel = false;
}

// Member pointers are tied to no instance, so one table, built on the first call, also drives the
// registration below; a flag left out of it would not be registered as a field.
const std::vector<GameController::Flag>& GameController::Flags() {
    static const std::vector<Flag> flags{
        {"isLevelFalse", &GameController::isLevelFalse},
        {"isLevelComplete", &GameController::isLevelComplete},
        {"isMouseUp", &GameController::isMouseUp},
        {"isCollidingLevelTarget", &GameController::isCollidingLevelTarget},
        {"nextHint", &GameController::nextHint},
        {"isRestartLevel", &GameController::isRestartLevel},
        {"triggerWithMonster", &GameController::triggerWithMonster},
        {"triggerWithSaw", &GameController::triggerWithSaw},
        {"storyDone", &GameController::storyDone},
        {"isPlayerMoving", &GameController::isPlayerMoving},
        {"isMoggoDead", &GameController::isMoggoDead},
        {"isSettingOpen", &GameController::isSettingOpen},
    };
    return flags;
}

LR_REGISTER(GameController, f("mainBackground", &GameController::mainBackground);
            for (const auto& flag
                 : GameController::Flags()) f(flag.name, flag.member);)
