/*
 * Marks the level completed when the panel is enabled, then sets which UIController buttons take
 * input; disabling it clears the bonus request and makes the bonus button interactable again.
 */
#include "ui/LevelCompletePanel.h"

#include "core/LevelController.h"
#include "economy/GameManager.h"
#include "platform/ui/Widgets.h"
#include "ui/UIController.h"

void LevelCompletePanel::OnEnable() {
    LevelController::Instance()->SetCompleteLevel();
    UIController* ui = UIController::Instance();
    if (ui->nextLevelBtn) ui->nextLevelBtn->interactable = true;
    GameManager* gm = GameManager::Instance();
    // Without a GameManager the bonus button is disabled, just as when no ad is ready.
    if (ui->rewardBonusButton) ui->rewardBonusButton->interactable = gm && gm->isRewardAdsReady;
}

void LevelCompletePanel::OnDisable() {
    if (!LevelController::Exists()) return;
    LevelController::Instance()->isRewardBonusCoin = false;
    UIController* ui = UIController::Instance();
    if (ui->rewardBonusButton) ui->rewardBonusButton->interactable = true;
}

LR_REGISTER(LevelCompletePanel, )
