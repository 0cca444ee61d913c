/*
 * Decides which popup of a dialog copy is visible, what its buttons do, and how the star row of
 * the rate popup fills. A click reaches QuorButton::Run, which matches its action text to a call
 * on a star, on a rate controller above it or on the popup controller under the same root. A star
 * raises its event with its index, the rate controller that subscribed in OnStart relights the
 * row, and submitting counts the lit stars. Closing destroys the topmost ancestor, so the whole
 * copy goes and not one popup.
 */
#include "services/quorlan/Popups.h"

#include <stdexcept>

#include "economy/GameUtils.h"
#include "platform/Log.h"
#include "platform/scene/Engine.h"
#include "platform/services/Services.h"
#include "platform/templates/SceneManager.h"
#include "platform/ui/Widgets.h"

namespace platform {
template <>
struct EnumNames<Quorlan::PopupType> {
    // The order must follow the PopupType values, because PopupTypeName uses the value as an
    // index: RATE is 6 and names[6] is "RATE".
    static inline const std::vector<std::string> names{
        "SIMPLE", "LACK_OF_RESOURCE", "PROGRESS",           "CONFIRM_PURCHASED", "BONUS", "REWARD",
        "RATE",   "UPDATE",           "CONNECTION_REQUIRED"};
};
}  // namespace platform

namespace Quorlan {
namespace {

platform::GameObject* RootOf(platform::GameObject* o) {
    while (o->transform.Parent()) o = o->transform.Parent()->gameObject;
    return o;
}

}  // namespace

// A value outside the table comes back as its number: 9 gives "9". A negative one turns into a
// huge size_t, fails the same bound check and gives "-1".
std::string PopupTypeName(PopupType type) {
    const auto& names = platform::EnumNames<PopupType>::names;
    const auto i = static_cast<size_t>(type);
    return i < names.size() ? names[i] : std::to_string(static_cast<int>(type));
}

// Runs from OnStart, so a later change of m_Type shows only after another call.
void PopupController::UpdateUI() {
    for (auto& ref : m_Pops) {
        QuorPopup* pop = ref.Get();
        if (!pop) continue;
        const bool match = pop->type == m_Type;
        pop->gameObject->SetActive(match);
        // The close button is shared by the popups and follows the one that matches. When none
        // matches it keeps its state.
        if (match && m_ButtonClose) m_ButtonClose->SetActive(pop->isCloseable);
    }
}

void PopupController::OnClose() {
    gameObject->GetScene()->Destroy(RootOf(gameObject));
}

void PopupController::CloseApplication() {
    platform::Services::App().Quit();
}

void PopupController::ResetScene() {
    // A dialog carried over from the splash outlives scene loads: it goes first.
    gameObject->GetScene()->Destroy(RootOf(gameObject));
    platform::SceneManager::LoadScene(platform::SceneManager::ActiveSceneName());
}

void PopupController::UpdateClick() {
    GameUtils::OpenAppStoreGame("");
    platform::Services::App().Quit();
}

// m_IsEnable is what LitCount counts; the two sprites only mirror it, and either may be absent.
void RateItemHandler::SetEnable(bool isEnable) {
    m_IsEnable = isEnable;
    if (m_EnableSprite) m_EnableSprite->SetActive(isEnable);
    if (m_DisableSprite) m_DisableSprite->SetActive(!isEnable);
}

void RateController::OnStart() {
    for (size_t i = 0; i < m_RateItems.size(); ++i) {
        RateItemHandler* item = m_RateItems[i].Get();
        if (!item) continue;
        // The position in m_RateItems replaces any index from the template, since OnRateItemClick
        // uses the number to look up that same list.
        item->m_Index = static_cast<int>(i);
        platform::Ref<RateController> self(this);
        auto token = item->OnRateClick.Add([self](int index) {
            if (RateController* c = self.Get()) c->OnRateItemClick(index);
        });
        // The token is kept with its star so that OnDestroy can remove exactly this listener.
        subscriptions_.push_back({m_RateItems[i], token});
    }
}

void RateController::OnDestroy() {
    for (auto& [item, token] : subscriptions_)
        if (RateItemHandler* h = item.Get()) h->OnRateClick.Remove(token);
    subscriptions_.clear();
}

// Lights the stars from the first up to the clicked one. With 0 to 3 lit, a click on 1 clears the
// row and lights 0 and 1.
void RateController::OnRateItemClick(int index) {
    platform::Log::Message("Click on: " + std::to_string(index));
    try {
        // A bad index or an empty slot ends in the catch below as a log line, before any star has
        // changed.
        if (index < 0 || index >= static_cast<int>(m_RateItems.size()) || !m_RateItems[index])
            throw std::out_of_range(
                "Index was out of range. Must be non-negative and less than the size of the "
                "collection.");
        // A lit star may have lit ones after it, so the row is cleared first. Otherwise a click
        // could not lower the rating.
        if (m_RateItems[index]->m_IsEnable)
            for (auto& item : m_RateItems)
                if (item) item->SetEnable(false);
        for (int i = 0; i <= index; ++i)
            if (m_RateItems[i]) m_RateItems[i]->SetEnable(true);
    } catch (const std::exception& e) {
        platform::Log::Message(std::string("error: ") + e.what());
    }
}

int RateController::LitCount() const {
    int lit = 0;
    for (auto& item : m_RateItems)
        if (item && item->m_IsEnable) ++lit;
    return lit;
}

// Three lit stars bring up the simple dialog, four or more the store. The rate dialog is destroyed
// in both cases.
void RateController::Rate() {
    if (LitCount() < MINIMUM_RATE_SUBMIT)
        GameUtils::ShowDialog(PopupType::SIMPLE);
    else
        GameUtils::OpenAppStoreGame("");
    gameObject->GetScene()->Destroy(RootOf(gameObject));
}

void QuorButton::OnCreate() {
    platform::Ref<QuorButton> self(this);
    if (auto* button = gameObject->GetComponent<platform::Button>())
        button->AddListener([self] {
            if (QuorButton* b = self.Get()) b->Run();
        });
}

// Returns false for an unknown action or when no popup controller is found. "OnClick" and "Rate"
// return true even if their target is missing.
bool QuorButton::Run() {
    if (action == "OnClick") {
        if (auto* star = gameObject->GetComponent<RateItemHandler>()) star->OnClick();
        return true;
    }
    if (action == "Rate") {
        if (auto* rate = gameObject->GetComponentInParent<RateController>()) rate->Rate();
        return true;
    }
    PopupController* popup = RootOf(gameObject)->GetComponentInChildren<PopupController>(true);
    if (!popup) return false;
    if (action == "OnClose")
        popup->OnClose();
    else if (action == "CloseApplication")
        popup->CloseApplication();
    else if (action == "ResetScene")
        popup->ResetScene();
    else if (action == "UpdateClick")
        popup->UpdateClick();
    else if (action == "OnRateButtonClick")
        popup->OnRateButtonClick();
    else if (action == "OnUpdateButtonClick")
        popup->OnUpdateButtonClick();
    else
        return false;
    return true;
}

LR_REGISTER(QuorPopup, f("popupType", &QuorPopup::type); f("isCloseable", &QuorPopup::isCloseable);)
LR_REGISTER(PopupController, f("m_Pops", &PopupController::m_Pops);
            f("m_ButtonClose", &PopupController::m_ButtonClose); f("m_Type", &PopupController::m_Type);)
LR_REGISTER(RateItemHandler, f("m_EnableSprite", &RateItemHandler::m_EnableSprite);
            f("m_DisableSprite", &RateItemHandler::m_DisableSprite); f("m_Index", &RateItemHandler::m_Index);
            f("m_IsEnable", &RateItemHandler::m_IsEnable);)
LR_REGISTER(RateController, f("m_RateItems", &RateController::m_RateItems);)
LR_REGISTER(QuorButton, f("action", &QuorButton::action);)

}  // namespace Quorlan
