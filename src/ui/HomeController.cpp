/*
 * Runs the home screen's entrance: it refreshes the caption, coins and skin, slides the interface
 * parts in from their offsets and flies the character to its place. OnEnable and OnStart only set
 * a flag, and Update turns it into a single HomeRefreshEvent plus a delayed skin offer. Skin
 * changes arrive through a GameManager event registered in OnCreate and removed in OnDestroy, and
 * they replay the character's jump. The slides take the current layout as their end, while the
 * jump uses the position stored at creation.
 */
#include "ui/HomeController.h"

#include <algorithm>

#include "economy/GameManager.h"
#include "platform/Prefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiTweens.h"
#include "rewards/ShopController.h"
#include "rewards/SpinBonusController.h"
#include "ui/Accessibility.h"
#include "ui/UIController.h"

using platform::RectTransform;
using platform::Ref;

void HomeController::OnCreate() {
    if (HomePlayer) {
        playerRect = HomePlayer->gameObject->GetComponent<RectTransform>();
        // Stored before any jump has moved the character, so every later jump ends at this same
        // place.
        if (playerRect) m_originPos = playerRect->anchoredPosition;
    }
    if (auto& holder = UIController::Instance()->coinHolder) holder->SetActive(true);
    SetCaption();
    // The callback holds a Ref and tests it, so a call after this component is gone does nothing.
    Ref<HomeController> self(this);
    skinToken_ = GameManager::OnChangeSkin.Add([self](const std::string& id) {
        if (self) self->OnPlayerChangeSkin(id);
    });
}

void HomeController::OnDestroy() {
    GameManager::OnChangeSkin.Remove(skinToken_);
}

// The stored level counts from zero, so a new player with 0 reads "LEVEL 1".
void HomeController::SetCaption() {
    if (levelText)
        levelText->text = "LEVEL " + std::to_string(platform::Prefs::GetInt("Current Level", 0) + 1);
}

// Activation and the first frame both ask for a refresh; it runs once, in
// the frame's per-frame step, however many times it was asked for (twice in
// one frame, the second slide-in would take the first one's offset start as
// its end and leave everything off screen).
void HomeController::OnEnable() {
    refreshPending_ = true;
}
void HomeController::OnStart() {
    refreshPending_ = true;
}
void HomeController::Update() {
    if (!refreshPending_) return;
    refreshPending_ = false;
    // An offer still waiting from an earlier activation is stopped, so two can't wait side by side
    // and both open the panel.
    if (offer_) StopSequence(offer_);
    offer_ = StartSequence(OfferEarnedSkin());
    HomeRefreshEvent();
}

void HomeController::HomeRefreshEvent() {
    // Without a built character nothing below runs, and the refresh isn't counted.
    if (!HomePlayer || !HomePlayer->IsBuilt()) return;
    ++refreshes;
    SetCaption();
    if (auto& holder = UIController::Instance()->coinHolder) holder->SetActive(true);
    if (GameManager* gm = GameManager::Instance()) OnPlayerChangeSkin(gm->UserData.SkinInUse);
    StartSequence(JumpToTower());
    // Reduced motion: short slides that come to rest without overshooting.
    const bool calm = Accessibility::ReducedMotion();
    // With the default values, 1000 and 1.5 seconds become 250 and 0.35. These locals shadow the
    // members of the same name, so the configured values stay as they are for the next refresh.
    const int d = calm ? distance / 4 : distance;
    const float duration = calm ? std::min(this->duration, 0.35f) : this->duration;
    const platform::Ease EaseType = calm ? platform::Ease::OutQuad : this->EaseType;
    RectTransform* caption = levelText ? levelText->gameObject->GetComponent<RectTransform>() : nullptr;
    DoMoveSlider(logo.Get(), 0, d, duration, EaseType);
    DoMoveSlider(caption, 0, -d, duration, EaseType);
    DoMoveSlider(coinHolder.Get(), 0, d, duration, EaseType);
    DoMoveSlider(shopBtn.Get(), -d, 0, duration, EaseType);
    DoMoveSlider(playBtn.Get(), 0, -d, duration, EaseType);
    DoMoveSlider(noAdsBtn.Get(), d, 0, duration, EaseType);
    DoMoveSlider(spinDailyBtn.Get(), -d, 0, duration, EaseType);
}

platform::Sequence HomeController::OfferEarnedSkin() {
    // Waits the configured duration, then until neither the game interface, the spin popup nor the
    // shop is showing.
    co_await platform::Seconds(duration);
    auto* panel = gameObject->GetScene()->FindFirst<SpinBonusController>(true);
    auto* shop = gameObject->GetScene()->FindFirst<ShopController>(true);
    co_await platform::Until([shop] {
        UIController* ui = UIController::Instance();
        const bool covered = (ui->m_GUI && ui->m_GUI->ActiveInHierarchy()) ||
                             (ui->SpinDailyPopup && ui->SpinDailyPopup->gameObject->ActiveInHierarchy()) ||
                             (shop && shop->IsOpen());
        return !covered;
    });
    if (panel) panel->OfferEarnedSkin();
}

// The offset is where the slide starts and the present position is where it ends: with y = 1000, a
// part at -200 jumps to 800 and slides back to -200. It must therefore be at rest when this is
// called.
void HomeController::DoMoveSlider(RectTransform* rect, int x, int y, float time, platform::Ease ease) {
    if (!rect) return;
    const glm::vec2 end = rect->anchoredPosition;
    rect->anchoredPosition = end + glm::vec2(static_cast<float>(x), static_cast<float>(y));
    platform::DOAnchorPos(*rect, end, time).Ease(ease);
}

// An empty id keeps the present skin, but the jump still plays.
void HomeController::OnPlayerChangeSkin(const std::string& skinID) {
    if (HomePlayer && !skinID.empty()) HomePlayer->SetSkin(skinID);
    StartSequence(JumpToTower());
}

// The flight takes 1.25 seconds, while the landing pose starts at 0.5 and the idle at 1.0. Older
// tweens are killed first so they don't pull against the new one, and HomePlayer is tested again
// after each wait because it may have gone meanwhile.
platform::Sequence HomeController::JumpToTower() {
    if (!HomePlayer) co_return;
    HomePlayer->SetAnimation(0, "fly", true);
    if (playerRect) {
        platform::KillTweens(playerRect->gameObject);
        playerRect->anchoredPosition = m_originPos + glm::vec2(-600, 400);
        platform::DOAnchorPos(*playerRect, m_originPos, 1.25f).OnComplete([] {});
    }
    co_await platform::Seconds(0.5f);
    if (HomePlayer) HomePlayer->SetAnimation(0, "on ground", true);
    co_await platform::Seconds(0.5f);
    if (HomePlayer) HomePlayer->SetAnimation(0, "home-idle", true);
}

LR_REGISTER(HomeController, f("HomePlayer", &HomeController::HomePlayer);
            f("levelText", &HomeController::levelText); f("coinHolder", &HomeController::coinHolder);
            f("logo", &HomeController::logo); f("shopBtn", &HomeController::shopBtn);
            f("playBtn", &HomeController::playBtn); f("noAdsBtn", &HomeController::noAdsBtn);
            f("spinDailyBtn", &HomeController::spinDailyBtn); f("EaseType", &HomeController::EaseType);
            f("distance", &HomeController::distance); f("duration", &HomeController::duration);)
