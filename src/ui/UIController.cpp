/*
 * Opens and closes the in-level screens and keeps the coin counter in step with the player's
 * balance. The methods that show a panel or an end screen switch its object on and then fade it
 * in; a fade-out switches the object off once its alpha is zero. FadeIn and FadeOut both go
 * through StartFade, which keeps one sequence per canvas group in fades_. The daily-spin popup
 * runs on tweens instead, with returnDailyFade_ holding the delayed reveal of its close button.
 * LevelFailPopup and FpsControl stand apart and share no state with the controller.
 */
#include "ui/UIController.h"

#include <cmath>

#include "core/GameController.h"
#include "core/LevelController.h"
#include "economy/CoinManager.h"
#include "economy/GameManager.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIAnimator.h"
#include "platform/ui/UiTweens.h"
#include "services/Services.h"
#include "ui/Accessibility.h"
#include "ui/SFXManager.h"

using platform::CanvasGroup;
using platform::GameObject;
using platform::Ref;

namespace {
constexpr float kFadeSpeed = 2.5f;  // alpha a second: a full fade lasts 0.4 s

void SetActive(const Ref<GameObject>& o, bool v) {
    if (o) o->SetActive(v);
}
void PlayClick() {
    SFXManager* sfx = SFXManager::Instance();
    sfx->PlayUIClick();
}
}  // namespace

void UIController::OnCreate() {
    StoreAsInstance();
    Ref<UIController> self(this);
    // The listener ignores the amount it is passed and reads the balance again, so the counter is
    // worked out in one place. The event belongs to the class, not to an instance, hence the token
    // kept for OnDestroy and the check of self.
    moneyToken_ = GameManager::OnMoneyChanged.Add([self](int) {
        if (self) self->LoadPlayerMoneyData();
    });
    // The screens are set before the scene's first frame: a chapter started
    // right after the scene was built (the command line's --chapter) keeps
    // the home screen closed.
    LoadPlayerMoneyData();
    SetActive(completeLevelUI, false);
    SetActive(failLevelUI, false);
    SetActive(homeScreen, true);
    SetActive(coinHolder, true);
    SetActive(m_GUI, false);
    SetLevelCaption();
}

void UIController::OnDestroy() {
    GameManager::OnMoneyChanged.Remove(moneyToken_);
}

// The preference counts from zero: a missing value or a stored 0 reads "LEVEL 1", a stored 4 reads
// "LEVEL 5".
void UIController::SetLevelCaption() {
    if (levelText)
        levelText->text = "LEVEL " + std::to_string(platform::Prefs::GetInt("Current Level", 0) + 1);
}

void UIController::LoadPlayerMoneyData() {
    GameManager* gm = GameManager::Instance();
    // Coins credited but still to fly in are left out until they land.
    if (moneyText && gm) moneyText->text = std::to_string(CoinManager::ShownBalance(gm->UserData.Money));
}

// The handle of a finished fade stays in the map until the group's next fade replaces it. Without
// the stop, a fade-in and a fade-out of one group would add and take the same step each frame, and
// neither would reach its end.
void UIController::StartFade(CanvasGroup& group, platform::Sequence sequence) {
    auto it = fades_.find(group.InstanceId());
    if (it != fades_.end()) StopSequence(it->second);
    fades_[group.InstanceId()] = StartSequence(std::move(sequence));
}

// Does not switch the object on; callers do that first. Null is ignored.
void UIController::FadeIn(GameObject* object) {
    if (!object) return;
    CanvasGroup* group = object->GetComponent<CanvasGroup>();
    if (!group) {
        platform::Log::Warning("FadeIn: " + object->name + " has no canvas group; shown at once");
        return;
    }
    group->alpha = 0.0f;
    // Undoes the lock FadeOut puts on the group; without this a screen opened a second time would
    // ignore taps.
    group->interactable = true;
    StartFade(*group, StartFadeIn(group));
}

// Starts from the alpha the group has now, so a screen closed halfway through its fade-in is gone
// in about 0.2 s. Without a canvas group there is nothing to fade and the object is switched off
// at once.
void UIController::FadeOut(GameObject* object) {
    if (!object) return;
    CanvasGroup* group = object->GetComponent<CanvasGroup>();
    if (!group) {
        object->SetActive(false);
        return;
    }
    // A screen on its way out takes no more taps: its buttons would act on
    // whatever the player went to (a restart under the home screen).
    group->interactable = false;
    StartFade(*group, StartFadeOut(group));
}

platform::Sequence UIController::StartFadeIn(Ref<CanvasGroup> group) {
    // The reference is tested on every pass, so the loop ends if the group goes away mid-fade. At
    // 60 frames a second a step is 2.5 / 60, about 0.042, and the min keeps the last step from
    // passing 1.
    while (group && group->alpha < 1.0f) {
        group->alpha = std::min(1.0f, group->alpha + kFadeSpeed * platform::Time::deltaTime);
        co_await platform::EndOfFrame();
    }
}

platform::Sequence UIController::StartFadeOut(Ref<CanvasGroup> group) {
    while (group) {
        // Tested before the step, so the object goes off on the pass after its alpha reaches zero.
        // A group that is already clear goes off on the first pass.
        if (group->alpha <= 0.0f) {
            group->gameObject->SetActive(false);
            co_return;
        }
        group->alpha = std::max(0.0f, group->alpha - kFadeSpeed * platform::Time::deltaTime);
        co_await platform::EndOfFrame();
    }
}

void UIController::OpenGUI() {
    SetActive(m_GUI, true);
    FadeIn(m_GUI.Get());
    GameController::Instance()->isSettingOpen = true;
    PlayClick();
}

// The open flag drops at once, while the panel may still be fading for up to 0.4 s.
void UIController::CloseGUI() {
    FadeOut(m_GUI.Get());
    GameController::Instance()->isSettingOpen = false;
    PlayClick();
}

void UIController::ToggleFullscreen() {
    platform::Application::fullscreenToggleRequested = true;
    PlayClick();
}

// The two end screens leave by a fade; the coin holder and the settings panel go at once, and no
// click is played.
void UIController::TurnOffText() {
    FadeOut(completeLevelUI.Get());
    FadeOut(failLevelUI.Get());
    if (ConnectCheck* c = ConnectCheck::Instance()) c->CheckInternet();
    SetActive(coinHolder, false);
    if (m_GUI) {
        // The count comes first because operator[] would add an empty handle for a panel that has
        // not faded yet. Stopping the fade keeps it from working on a panel that is already
        // switched off.
        if (auto* g = m_GUI->GetComponent<CanvasGroup>(); g && fades_.count(g->InstanceId()))
            StopSequence(fades_[g->InstanceId()]);
        m_GUI->SetActive(false);
    }
    GameController::Instance()->isSettingOpen = false;
}

void UIController::SkipLevel() {
    platform::Log::Error("Call to worng function");
}

void UIController::ShowRestartLevelButton() {
    ++restartPanelsShown;
    SetActive(failLevelUI, true);
    SetActive(coinHolder, true);
    // With no pictures listed the image keeps the one it has. The native size is set after the
    // sprite because it depends on the picture chosen.
    if (!endLevelImage.empty() && failImage) {
        failImage->sprite = endLevelImage[static_cast<size_t>(
            platform::Random::Range(0, static_cast<int>(endLevelImage.size())))];
        failImage->SetNativeSize();
    }
    FadeIn(failLevelUI.Get());
}

void UIController::ShowNextLevelButton() {
    ++nextPanelsShown;
    if (fireworkEffect) {
        platform::Transform* parent = fireworkHolder ? &fireworkHolder->transform : nullptr;
        // One burst on each side, at x -3 and 3, each removed after 3 seconds.
        for (float x : {-3.0f, 3.0f}) {
            GameObject* fx = platform::Instantiate(fireworkEffect, glm::vec3(x, 2.0f, 0.0f),
                                                   glm::quat(1, 0, 0, 0), parent);
            gameObject->GetScene()->Destroy(fx, 3.0f);
        }
    }
    SetActive(coinHolder, true);
    if (completeImage) {
        const int chap = LevelController::Instance()->realChap;
        // The lower bound is needed as well as the upper: -1 cast to size_t would index far past
        // the end.
        if (chap >= 0 && chap < static_cast<int>(completeLevelSprite.size())) {
            completeImage->sprite = completeLevelSprite[static_cast<size_t>(chap)];
            completeImage->SetNativeSize();
        }
        // A chapter without a picture keeps the one the screen shows.
    }
    SetActive(completeLevelUI, true);
    FadeIn(completeLevelUI.Get());
}

void UIController::noAdsText() {
    StartSequence(showNotAbText());
}

platform::Sequence UIController::showNotAbText() {
    if (!notAbText) co_return;
    notAbText->gameObject->SetActive(true);
    co_await platform::Seconds(2.0f);
    // Tested again because the text may have gone during the two seconds.
    if (notAbText) notAbText->gameObject->SetActive(false);
}

void UIController::ShowNoCoinText() {
    if (!noCoinText) return;
    noCoinText->gameObject->SetActive(true);
    if (auto* anim = noCoinText->gameObject->GetComponent<platform::UIAnimator>())
        anim->SetTrigger("NoCoins");
}

void UIController::ShowDailySpinPopup() {
    PlayClick();
    if (!SpinDailyPopup) return;
    SpinDailyPopup->gameObject->SetActive(true);
    // A closing fade may still be running: it would pull the alpha the other way, and its
    // completion would switch the reopened popup off.
    platform::KillTweens(SpinDailyPopup->gameObject);
    platform::DOFade(*SpinDailyPopup, 1.0f, 0.75f);
    if (returnDailyFade_) StopSequence(returnDailyFade_);
    // The button starts clear on each opening, even if an earlier reveal was cut short.
    if (returnDailyBtn) {
        platform::KillTweens(returnDailyBtn->gameObject);
        returnDailyBtn->alpha = 0.0f;
    }
    returnDailyFade_ = StartSequence(ShowReturnDailyButton());
}

// The button starts to show 3 s after the popup opens and is full at about 3.25 s.
platform::Sequence UIController::ShowReturnDailyButton() {
    co_await platform::Seconds(3.0f);
    if (returnDailyBtn) platform::DOFade(*returnDailyBtn, 1.0f, 0.25f);
}

void UIController::CloseDailySpinPopup() {
    PlayClick();
    // The close button's pending fade-in ends with the popup.
    if (returnDailyFade_) StopSequence(returnDailyFade_);
    returnDailyFade_ = {};
    // Prize coins not flown in show on the counter as the wheel closes.
    if (auto* coins = gameObject->GetScene()->FindFirst<CoinManager>()) coins->ReleaseHeld();
    // Tested only here, so that the pending reveal is stopped and the held coins are released even
    // without a popup.
    if (!SpinDailyPopup) return;
    Ref<UIController> self(this);
    platform::KillTweens(SpinDailyPopup->gameObject);
    // The object stays on through the half-second fade and goes off in the completion, which tests
    // self because the controller may be gone by then.
    platform::DOFade(*SpinDailyPopup, 0.0f, 0.5f).OnComplete([self] {
        if (!self) return;
        if (self->SpinDailyPopup) self->SpinDailyPopup->gameObject->SetActive(false);
        if (self->returnDailyBtn) {
            platform::KillTweens(self->returnDailyBtn->gameObject);
            self->returnDailyBtn->alpha = 0.0f;
        }
    });
}

// ---- LevelFailPopup ----

void LevelFailPopup::OnEnable() {
    using platform::Ease;
    // Reduced motion: the same entrance without its bounces.
    const bool calm = Accessibility::ReducedMotion();
    const Ease bounce = calm ? Ease::OutQuad : Ease::OutBounce;
    const Ease drop = calm ? Ease::OutQuad : Ease::InOutBounce;
    // The entrance relies on the values OnDisable leaves: a scale of zero for the picture and
    // buttons, and a caption at y 2000 that drops to 772.
    if (FailImage) platform::DOScale(FailImage->transform(), 1.5f, 0.75f).Ease(bounce);
    if (FailText) platform::DOAnchorPos(*FailText, {0, 772}, 0.75f).Ease(drop);
    // The skip button starts as the picture settles at 0.75 s and is done at 1.5 s; restart and
    // home run from 1 s to 1.75 s.
    if (SkipBtn) platform::DOScale(SkipBtn->transform(), 1.25f, 0.75f).Ease(bounce).Delay(0.75f);
    if (RestartBtn) platform::DOScale(RestartBtn->transform(), 0.75f, 0.75f).Ease(bounce).Delay(1.0f);
    if (HomeBtn) platform::DOScale(HomeBtn->transform(), 1.0f, 0.75f).Ease(bounce).Delay(1.0f);
}

// Tweens are ended before the values are reset, or one still running would write over them. The
// caption has a reset of its own because it moves instead of growing.
void LevelFailPopup::OnDisable() {
    for (const auto& r : {FailImage, FailText, SkipBtn, RestartBtn, HomeBtn})
        if (r) platform::KillTweens(r->gameObject);
    for (const auto& r : {FailImage, SkipBtn, RestartBtn, HomeBtn})
        if (r) r->transform().SetLocalScale(glm::vec3(0.0f));
    if (FailText) FailText->anchoredPosition = {0, 2000};
}

// ---- FpsControl ----

void FpsControl::Update() {
    time += platform::Time::deltaTime;
    frameCount += 1;
    if (time >= pollingTime) {
        // Divides by the time that really passed, not by pollingTime: with a pollingTime of 1,
        // four frames of 0.3 s give 4 / 1.2, shown as 3.
        const float rate = static_cast<float>(frameCount) / time;
        if (FpsText) FpsText->text = "FPS: " + std::to_string(static_cast<int>(std::nearbyint(rate)));
        frameCount = 0;
        // Keeps the excess for the next reading, 0.2 s in that example.
        time -= pollingTime;
    }
}

// Members are listed by hand, so a new field or button method is not registered until it is added
// here. The quoted names do not follow a rename of the C++ member.
LR_REGISTER(
    UIController, f("levelText", &UIController::levelText); f("moneyText", &UIController::moneyText);
    f("noCoinText", &UIController::noCoinText); f("notAbText", &UIController::notAbText);
    f("coinImage", &UIController::coinImage); f("failLevelUI", &UIController::failLevelUI);
    f("completeLevelUI", &UIController::completeLevelUI); f("homeScreen", &UIController::homeScreen);
    f("nextLevelBtn", &UIController::nextLevelBtn); f("rewardBonusButton", &UIController::rewardBonusButton);
    f("notReadyText", &UIController::notReadyText); f("m_GUI", &UIController::m_GUI);
    f("coinHolder", &UIController::coinHolder); f("endLevelImage", &UIController::endLevelImage);
    f("fireworkEffect", &UIController::fireworkEffect); f("fireworkHolder", &UIController::fireworkHolder);
    f("completeImage", &UIController::completeImage); f("failImage", &UIController::failImage);
    f("completeLevelSprite", &UIController::completeLevelSprite); f("SettingBtn", &UIController::SettingBtn);
    f("equipSkinBtn", &UIController::equipSkinBtn); f("GetProcessSkinBtn", &UIController::GetProcessSkinBtn);
    f("equipDailySkinBtn", &UIController::equipDailySkinBtn);
    f("GetDailySkinBtn", &UIController::GetDailySkinBtn); f("SpinDailyPopup", &UIController::SpinDailyPopup);
    f("returnDailyBtn", &UIController::returnDailyBtn); f.Method("OpenGUI", &UIController::OpenGUI);
    f.Method("CloseGUI", &UIController::CloseGUI); f.Method("SkipLevel", &UIController::SkipLevel);
    f.Method("ToggleFullscreen", &UIController::ToggleFullscreen);
    f.Method("noAdsText", &UIController::noAdsText);
    f.Method("ShowDailySpinPopup", &UIController::ShowDailySpinPopup);
    f.Method("CloseDailySpinPopup", &UIController::CloseDailySpinPopup);)
LR_REGISTER(LevelFailPopup, f("FailImage", &LevelFailPopup::FailImage);
            f("FailText", &LevelFailPopup::FailText); f("SkipBtn", &LevelFailPopup::SkipBtn);
            f("RestartBtn", &LevelFailPopup::RestartBtn); f("HomeBtn", &LevelFailPopup::HomeBtn);)
LR_REGISTER(FpsControl, f("FpsText", &FpsControl::FpsText); f("pollingTime", &FpsControl::pollingTime);)
