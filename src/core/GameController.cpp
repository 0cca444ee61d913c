#include "core/GameController.h"

#include "services/Services.h"
#include "ui/Accessibility.h"
#include "ui/SFXManager.h"
#include "ui/UIController.h"

void GameController::OnCreate() {
    isCollidingLevelTarget = false;
    isRestartLevel = false;
    isSettingOpen = false;
    isPlayerMoving = false;
    isMoggoDead = false;
}

void GameController::Update() {
    // Win by release on the target.
    if (isMouseUp && isCollidingLevelTarget && !isLevelFalse && !isLevelComplete) {
        isLevelComplete = true;
        nextHint = true;
        Accessibility::Vibrate(Accessibility::Buzz::Win);
    }
    // A raised failure starts the failure sequence once.
    if (isLevelFalse && !isLevelComplete && !isRestartLevel) {
        nextHint = true;
        isRestartLevel = true;
        isLevelFalse = false;
        if (triggerWithSaw) SFXManager::Instance()->PlayOneTime(SFXManager::Instance()->femaleOuch);
        if (triggerWithMonster) Accessibility::Vibrate(Accessibility::Buzz::Catch);
        StartSequence(StartFailLevelEvent());
        triggerWithMonster = false;
        triggerWithSaw = false;
    }
    if (mainBackground && !mainBackground->ActiveInHierarchy()) mainBackground->SetActive(true);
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
