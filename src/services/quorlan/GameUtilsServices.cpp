// The publisher SDK's dialog, store and delayed-call helpers of GameUtils.
#include "core/ActionHelper.h"
#include "economy/GameUtils.h"
#include "platform/Log.h"
#include "platform/services/Services.h"
#include "platform/templates/SceneManager.h"
#include "platform/templates/Template.h"
#include "services/quorlan/Popups.h"

namespace Quorlan {

void GameUtils::ShowDialog(PopupType type) {
    platform::GameObject* canvas = nullptr;
    try {
        canvas = platform::Instantiate(platform::Template::Load("resources/UIs/UICanvas"));
    } catch (const std::exception& e) {
        platform::Log::Error(std::string("The dialog cannot be shown: ") + e.what());
        return;
    }
    // A dialog opened while the splash shows (the update prompt, when the
    // configuration service answers quickly) would go with the splash's
    // scene before the player could read it: it is carried into the game.
    if (platform::SceneManager::ActiveSceneName() == "splash") canvas->DontDestroyOnLoad();
    if (auto* controller = canvas->GetComponentInChildren<PopupController>(true))
        controller->m_Type = type;
    else
        platform::Log::Error("The dialog template has no PopupController");
}

// The argument is ignored. The page opened is that of the running app's own package, which is why
// the popups can pass "".
void GameUtils::OpenAppStoreGame(const std::string&) {
    auto& services = platform::Services::StoreService();
    services.OpenStorePage(platform::Services::App().PackageName());
}

void GameUtils::ExcuteFunction(std::function<void()> function, float delayTime) {
    // The delayed-call host survives scene changes and never reruns the SDK's start-up.
    ActionHelper::StartAction(std::move(function), delayTime);
}

// Any state other than NotReachable counts as reachable. This asks the platform's network state
// and does not use ConnectionHandler's probe.
std::string GameUtils::GetRuntimeInternetStatus() {
    return platform::Services::Network().Get() != platform::NetworkReachability::NotReachable
               ? "ReachableInternet"
               : "NoInternet";
}

}  // namespace Quorlan
