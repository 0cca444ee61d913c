#include "core/GameController.h"

#include "platform/scene/GameObject.h"
#include "ui/SFXManager.h"

void GameController::OnCreate() {
    isCollidingLevelTarget = false;
    isRestartLevel = false;
    isSettingOpen = false;
    isPlayerMoving = false;
    isMoggoDead = false;
}

void GameController::Update() {
    if (isMouseUp && isCollidingLevelTarget && !isLevelFalse && !isLevelComplete) {
        isLevelComplete = true;
        nextHint = true;
    }
    if (isLevelFalse && !isLevelComplete && !isRestartLevel) {
        nextHint = true;
        isRestartLevel = true;
        isLevelFalse = false;
        if (triggerWithSaw) SFXManager::Instance()->PlayOneTime(SFXManager::Instance()->femaleOuch);
        StartSequence(StartFailLevelEvent());
        triggerWithMonster = false;
        triggerWithSaw = false;
    }
    if (auto* bg = mainBackground.Get(); bg && !bg->ActiveInHierarchy()) bg->SetActive(true);
}

platform::Sequence GameController::StartFailLevelEvent() {
    co_await platform::Seconds(1.5f);
    SFXManager::Instance()->PlayOneTime(SFXManager::Instance()->playerDeath);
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

LR_REGISTER(GameController, f("mainBackground", &GameController::mainBackground);)
