#include "core/GameController.h"

#include "services/Services.h"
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
    }
    // A raised failure starts the failure sequence once.
    if (isLevelFalse && !isLevelComplete && !isRestartLevel) {
        nextHint = true;
        isRestartLevel = true;
        isLevelFalse = false;
        if (triggerWithSaw) SFXManager::Instance()->PlayOneTime(SFXManager::Instance()->femaleOuch);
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

LR_REGISTER(GameController, f("mainBackground", &GameController::mainBackground);
            f("isLevelFalse", &GameController::isLevelFalse); f("isLevelComplete", &GameController::isLevelComplete);
            f("isMouseUp", &GameController::isMouseUp);
            f("isCollidingLevelTarget", &GameController::isCollidingLevelTarget);
            f("nextHint", &GameController::nextHint); f("isRestartLevel", &GameController::isRestartLevel);
            f("triggerWithMonster", &GameController::triggerWithMonster);
            f("triggerWithSaw", &GameController::triggerWithSaw); f("storyDone", &GameController::storyDone);
            f("isPlayerMoving", &GameController::isPlayerMoving); f("isMoggoDead", &GameController::isMoggoDead);
            f("isSettingOpen", &GameController::isSettingOpen);)
