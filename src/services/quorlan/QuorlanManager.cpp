#include "services/quorlan/QuorlanManager.h"

#include "economy/GameUtils.h"
#include "platform/input/Keys.h"
#include "services/quorlan/Popups.h"
#include "services/quorlan/QuorlanClient.h"

namespace Quorlan {

void QuorlanManager::OnCreate() {
    if (!gameObject->transform.Parent()) gameObject->DontDestroyOnLoad();
}

void QuorlanManager::OnStart() {
    // A manager made later (a scene without one, a reload) must not probe,
    // ask for the configuration and schedule the reminder again.
    if (startupRan_) return;
    startupRan_ = true;
    QuorlanClient::Initialize();
}

void QuorlanManager::Update() {
    if (!m_TestMode) return;
    if (platform::Keys::GetKeyDown('a')) ShowRatePopup();
    if (platform::Keys::GetKeyDown('s')) ShowUpdatePopup();
}

void QuorlanManager::ShowUpdatePopup() {
    GameUtils::ShowDialog(PopupType::UPDATE);
}
void QuorlanManager::ShowRatePopup() {
    GameUtils::ShowDialog(PopupType::RATE);
}
void QuorlanManager::ShowMessageDialog() {
    GameUtils::ShowDialog(PopupType::SIMPLE);
}

LR_REGISTER(QuorlanManager, f("m_TestMode", &QuorlanManager::m_TestMode);)

}  // namespace Quorlan
