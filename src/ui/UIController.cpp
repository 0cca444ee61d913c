#include "ui/UIController.h"

#include "core/GameController.h"
#include "services/Services.h"

void UIController::ShowRestartLevelButton() {
    ++restartPanelsShown;
    if (failLevelUI) failLevelUI->SetActive(true);
}

void UIController::ShowNextLevelButton() {
    ++nextPanelsShown;
    if (completeLevelUI) completeLevelUI->SetActive(true);
}

void UIController::TurnOffText() {
    if (completeLevelUI) completeLevelUI->SetActive(false);
    if (failLevelUI) failLevelUI->SetActive(false);
    if (ConnectCheck* c = ConnectCheck::Instance()) c->CheckInternet();
    if (coinHolder) coinHolder->SetActive(false);
    GameController::Instance()->isSettingOpen = false;
}

void UIController::OpenGUI() {
    GameController::Instance()->isSettingOpen = true;
}
void UIController::CloseGUI() {
    GameController::Instance()->isSettingOpen = false;
}

LR_REGISTER(UIController, f("levelText", &UIController::levelText);
            f("coinHolder", &UIController::coinHolder); f("homeScreen", &UIController::homeScreen);
            f("SettingBtn", &UIController::SettingBtn); f("nextLevelBtn", &UIController::nextLevelBtn);
            f("rewardBonusButton", &UIController::rewardBonusButton);
            f("completeLevelUI", &UIController::completeLevelUI);
            f("failLevelUI", &UIController::failLevelUI);)
