/*
 * Turns the action name given in scene data into a call on LevelController. The name is checked
 * against the Actions table while the scene loads, OnCreate hooks Run to the Button on the same
 * object, and a click makes Run look the name up and call the member function found. The panel at
 * the end drives buttons held by UIController instead.
 */
#include "ui/LevelButton.h"

#include <functional>
#include <map>

#include "core/LevelController.h"
#include "economy/GameManager.h"
#include "platform/Log.h"
#include "platform/ui/Widgets.h"
#include "ui/UIController.h"

namespace {
// These keys are the complete set of names scene data may use; a new operation needs an entry here
// before a button can name it. The table is built on the first call, so it is ready whenever
// loading first asks for it.
const std::map<std::string, void (LevelController::*)()>& Actions() {
    static const std::map<std::string, void (LevelController::*)()> actions{
        {"StartPlay", &LevelController::StartPlay},
        {"OpenHomeScreen", &LevelController::OpenHomeScreen},
        {"GetSpinReward", &LevelController::GetSpinReward},
        {"SkipLevel", &LevelController::SkipLevel},
        {"CompleteLevel", &LevelController::CompleteLevel},
        {"SkipToNextLevel", &LevelController::SkipToNextLevel},
        {"ResetChapter", &LevelController::ResetChapter},
        {"PreChap", &LevelController::PreChap},
    };
    return actions;
}
}  // namespace

bool LevelButton::IsKnownAction(const std::string& name) {
    return Actions().count(name) > 0;
}

void LevelButton::OnCreate() {
    if (auto* button = gameObject->GetComponent<platform::Button>()) {
        platform::Ref<LevelButton> self = this;
        button->AddListener([self] {
            if (self) self->Run();
        });
    } else {
        platform::Log::Warning("LevelButton on " + gameObject->name + " has no Button to listen to");
    }
}

void LevelButton::Run() {
    auto it = Actions().find(action);
    // An action that was left empty or changed after loading may match nothing; the click is then
    // ignored.
    if (it == Actions().end()) return;
    (LevelController::Instance()->*(it->second))();
}

void LevelCompletePanel::OnEnable() {
    LevelController::Instance()->SetCompleteLevel();
    UIController* ui = UIController::Instance();
    if (ui->nextLevelBtn) ui->nextLevelBtn->interactable = true;
    GameManager* gm = GameManager::Instance();
    if (ui->rewardBonusButton) ui->rewardBonusButton->interactable = gm && gm->isRewardAdsReady;
}

void LevelCompletePanel::OnDisable() {
    // Closing can happen when the LevelController no longer exists, so its presence is tested
    // before Instance is used.
    if (!LevelController::Exists()) return;
    LevelController::Instance()->isRewardBonusCoin = false;
    UIController* ui = UIController::Instance();
    if (ui->rewardBonusButton) ui->rewardBonusButton->interactable = true;
}

LR_REGISTER(LevelButton,
            f.Custom("action", [](LevelButton& b, const nlohmann::json& j, platform::LoadContext& ctx) {
                platform::FieldReader<std::string>::Read(j, b.action, ctx);
                // Failing here reports a misspelt action at load time rather than leaving a button
                // that does nothing when clicked.
                if (!LevelButton::IsKnownAction(b.action))
                    ctx.Fail("unknown level action \"" + b.action + "\"");
            });)
LR_REGISTER(LevelCompletePanel, )
