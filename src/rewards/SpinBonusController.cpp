/*
 * Runs the panel shown after a won level: the coin count, the sliding pointer that sets the bonus,
 * the skin meter, and the popup that offers the skin the meter earns. OnEnable steps the meter,
 * pays the level and moves the stored level on; PanelShow then plays out what is already settled
 * and starts separate sequences for the coins, the pointer and the next button. The meter's step
 * is handed over in meterItem_, meterOld_ and meterCurrent_, so StepMeter has to run before
 * LoadProgressSkin draws it. The popup appears through a chain of tweens, which is stopped and
 * reset whenever the popup is disabled.
 */
#include "rewards/SpinBonusController.h"

#include <cmath>

#include "core/GameController.h"
#include "core/LevelController.h"
#include "economy/GameManager.h"
#include "platform/Log.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiTweens.h"
#include "rewards/ShopController.h"
#include "ui/SFXManager.h"
#include "ui/UIController.h"

using platform::Ref;

namespace {
void PlayClick() {
    SFXManager::Instance()->PlayUIClick();
}
void SetShown(const Ref<platform::Button>& b, bool v) {
    if (b) b->gameObject->SetActive(v);
}
// A missing game manager counts as no ad ready.
bool RewardAdReady() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->isRewardAdsReady;
}
void ShowNotReady(bool v) {
    UIController* ui = UIController::Instance();
    if (ui->notReadyText) ui->notReadyText->gameObject->SetActive(v);
}
// The default decimal form of a float: 20, 100, 62.5.
std::string Decimal(float v) {
    // Whole values go through an integer because cutting the zeros of "20.000000" would leave
    // "20." with its dot. 62.5 becomes "62.500000" and is cut back to "62.5".
    if (v == std::floor(v) && std::abs(v) < 1e9f) return std::to_string(static_cast<long long>(v));
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    return s;
}
}  // namespace

// The ends of the pointer's track are read once, in world space. The zone widths and the pointer's
// targets come from these stored values, so moving the bounds later does not change them.
void SpinBonusController::OnCreate() {
    if (leftBound) {
        glm::vec3 p = leftBound->WorldPosition();
        m_left = {p.x, p.y};
    }
    if (rightBound) {
        glm::vec3 p = rightBound->WorldPosition();
        m_right = {p.x, p.y};
    }
    m_Distance = std::abs(m_right.x - m_left.x);
}

// Splits the track into five equal zones paying 2, 3, 5, 3 and 2 times the level's payout, where d
// is the distance from the left end. On a track 10 wide z is 2: d = 1 pays double, d = 3 triple, d
// = 5 five times, d = 7 triple and d = 9 double. A value on a border belongs to the zone to its
// right, so d = 4 already pays five times.
int SpinBonusController::GetTheBonusMoney(float d) const {
    const float D = m_Distance, z = 0.2f * D;
    int multiplier = 5;
    if (d < z || d >= D - z)
        multiplier = 2;
    else if (d < z + z || d >= (D - z) - z)
        multiplier = 3;
    LevelController* level = LevelController::Instance();
    return static_cast<int>(static_cast<float>(multiplier) * static_cast<float>(level->LevelPayout()));
}

int SpinBonusController::BonusAtPointer() const {
    // Without a pointer the bonus is that of the middle of the track, the five-times zone.
    if (!point) return GetTheBonusMoney(m_Distance * 0.5f);
    return GetTheBonusMoney(std::abs(point->WorldPosition().x - m_left.x));
}

void SpinBonusController::OnEnable() {
    LevelController* level = LevelController::Instance();
    pointerRuns_ = false;
    meterStepped_ = false;
    // The level counts as won now: the meter's step and the payout are in
    // the save file before anything is shown, then the stored level moves on.
    StepMeter();
    // (A payout of nothing, as a replay's from the map, saves nothing itself.)
    if (!level->PayWonLevel() || level->PaidForLevel() <= 0)
        if (GameManager* gm = GameManager::Instance()) gm->SaveDurably();
    level->SetCompleteLevel();
    // The amounts of this level from the first frame drawn (not the last panel's).
    m_bonus_money = 0;
    level->BonusCoin = 0;
    if (numCurrentCoinText) numCurrentCoinText->text = "+" + std::to_string(level->CoinInLevel);
    // The middle of the track is where PanelShow will place the pointer, so this first amount
    // matches it: a payout of 30 shows +150.
    if (numCoinBonusText) numCoinBonusText->text = "+" + std::to_string(GetTheBonusMoney(m_Distance * 0.5f));
    StartSequence(PanelShow());
}

void SpinBonusController::ResetCompleteUI() {
    // The bonus button takes presses once the pointer slides (the slider
    // enables it when an ad is ready), so a press never takes a bonus
    // that is not the one shown.
    if (rewardBonusBtn) rewardBonusBtn->interactable = false;
    // TurnLeftAndRight takes this notice away again when it enables the bonus button.
    if (!RewardAdReady()) ShowNotReady(true);
    if (nextLevelBtn) nextLevelBtn->interactable = false;
    // Hidden as well as disabled, because the two are undone at different times: PanelShow makes
    // the button interactable, and SpinBonus shows it 4 s later.
    SetShown(nextLevelBtn, false);
    if (progressGroup) progressGroup->SetActive(false);
    if (SpinBonusCoin) {
        SpinBonusCoin->gameObject->SetActive(false);
        // PanelShow fades the group in from this 0.
        SpinBonusCoin->alpha = 0.0f;
    }
}

// Plays the panel in steps: the image grows at once, the skin meter comes after 0.75 s, and the
// bonus group a second later, at about 1.75 s. The pointer and the coin count start at that point
// too, and the next button appears about 5.75 s after the panel opened.
platform::Sequence SpinBonusController::PanelShow() {
    if (completeImage) platform::DOScale(completeImage->transform(), 1.5f, 0.5f).Ease(EaseType);
    ResetCompleteUI();
    co_await platform::Seconds(0.75f);
    LoadProgressSkin();
    co_await platform::Seconds(1.0f);
    if (SpinBonusCoin) SpinBonusCoin->gameObject->SetActive(true);
    co_await platform::EndOfFrame();
    if (SpinBonusCoin) platform::DOFade(*SpinBonusCoin, 1.0f, 0.75f);
    if (point) {
        glm::vec3 p = point->WorldPosition();
        // Starts the pointer halfway between the bounds: with ends at x = -3 and x = 3 it is
        // placed at 0.
        point->SetWorldPosition({(m_left.x + m_right.x) * 0.5f, p.y, 0.0f});
    }
    m_bonus_money = 0;
    m_isTurnRight = true;
    pointerRuns_ = true;
    if (nextLevelBtn) nextLevelBtn->interactable = true;
    // The three sequences run side by side. They start last because the pointer's position and
    // direction must be set before the slide reads them.
    StartSequence(AddCoinSpin());
    StartSequence(TurnLeftAndRight());
    StartSequence(SpinBonus());
}

platform::Sequence SpinBonusController::TurnLeftAndRight() {
    if (!point) co_return;
    // The height is taken once and used for both targets, so the pointer moves along a level line.
    const float y = point->WorldPosition().y;
    const glm::vec2 leftTarget{m_left.x, y}, rightTarget{m_right.x, y};
    LevelController* level = LevelController::Instance();
    while (true) {
        co_await platform::EndOfFrame();
        // The pointer may have gone during the wait.
        if (!point) co_return;
        // Once a payout is under way (bonus asked for, or the plain one taken) the pointer stays.
        if (level->isRewardBonusCoin || level->IsLevelPaid()) co_return;
        const glm::vec2 target = m_isTurnRight ? rightTarget : leftTarget;
        glm::vec3 p3 = point->WorldPosition();
        glm::vec2 p{p3.x, p3.y};
        const glm::vec2 delta = target - p;
        const float dist = glm::length(delta), step = slideSpeed * platform::Time::deltaTime;
        // Moves at most one step and lands exactly on the target when it is nearer than that, so
        // the pointer does not overshoot. At speed 4 and a frame of 0.02 s the step is 0.08; with
        // 0.05 left it goes straight to the end. Testing for a distance of 0 also avoids dividing
        // by it.
        p = (dist == 0.0f || dist <= step) ? target : p + delta / dist * step;
        point->SetWorldPosition({p.x, p.y, 0.0f});
        // The comparison uses the squared distance, so 1e-10 means within 0.00001 units of the
        // end. The turn takes effect on the next frame.
        if (glm::dot(p - target, p - target) < 1e-10f) m_isTurnRight = !m_isTurnRight;
        m_bonus_money = GetTheBonusMoney(std::abs(p.x - m_left.x));
        if (numCoinBonusText) numCoinBonusText->text = "+" + std::to_string(m_bonus_money);
        // The level gets the same amount the text shows, so the bonus on record follows the
        // pointer frame by frame.
        level->BonusCoin = m_bonus_money;
        // Checked each frame, so an ad that becomes ready during the slide still opens the button.
        // Once the button is interactable the block is skipped.
        if (RewardAdReady() && rewardBonusBtn && !rewardBonusBtn->interactable) {
            rewardBonusBtn->interactable = true;
            ShowNotReady(false);
        }
    }
}

// Counts the coin text up, one coin at a time, after a one-second pause. It changes only the text;
// the payout was made in OnEnable.
platform::Sequence SpinBonusController::AddCoinSpin() {
    LevelController* level = LevelController::Instance();
    if (level->IsMapReplayPayout()) {
        // A chapter replayed from the map shows what it pays: its new coins only.
        if (numCurrentCoinText) numCurrentCoinText->text = "+" + std::to_string(level->LevelPayout());
        co_return;
    }
    if (numCurrentCoinText) numCurrentCoinText->text = "+" + std::to_string(level->CoinInLevel);
    co_await platform::Seconds(1.0f);
    // The count starts at CoinPerLevel and ends at the sum of both amounts: with 30 coins
    // collected and 50 per level, the text runs from +50 to +80.
    for (int i = level->CoinPerLevel; i <= level->CoinInLevel + level->CoinPerLevel; ++i) {
        if (numCurrentCoinText) numCurrentCoinText->text = "+" + std::to_string(i);
        co_await platform::Seconds(0.01f);
    }
}

// Brings in the next button after a 4 s wait. With a canvas group it fades from 0 in about 0.4 s;
// without one it appears at once.
platform::Sequence SpinBonusController::SpinBonus() {
    co_await platform::Seconds(4.0f);
    if (!nextLevelBtn) co_return;
    auto* group = nextLevelBtn->gameObject->GetComponent<platform::CanvasGroup>();
    // Set before the button is activated, so it does not flash at full alpha for a frame.
    if (group) group->alpha = 0.0f;
    nextLevelBtn->gameObject->SetActive(true);
    while (group && group->alpha < 1.0f) {
        co_await platform::EndOfFrame();
        group->alpha += 2.5f * platform::Time::deltaTime;
    }
}

// Puts the panel back to its starting look, so the next OnEnable can animate from there.
void SpinBonusController::OnDisable() {
    pointerRuns_ = false;
    // Exists() is asked before Instance() because the panel may be disabled while the scene comes
    // down, when the other controllers can already be gone.
    if (LevelController::Exists()) LevelController::Instance()->isRewardBonusCoin = false;
    if (UIController::Exists())
        if (auto& b = UIController::Instance()->rewardBonusButton) b->interactable = true;
    // The next showing grows the image from this 0.5 to 1.5, and the progress group from 0.5 to 1.
    if (completeImage) completeImage->transform().SetLocalScale(glm::vec3(0.5f));
    if (progressGroup) progressGroup->transform.SetLocalScale(glm::vec3(0.5f));
    if (SpinBonusCoin) SpinBonusCoin->alpha = 0.0f;
    SetShown(nextLevelBtn, false);
}

// Asks the shop for the first locked skin in catalogue order. The answer moves on as soon as that
// skin is owned or made buyable, so callers that change the record must ask before the change.
std::optional<ShopItemData> SpinBonusController::AvailableItem() const {
    if (ShopController* shop = shopController.Get()) return shop->GetAvailableUnlockItem();
    return std::nullopt;
}

void SpinBonusController::StepMeter() {
    // Set even when there is nothing to offer, so LoadProgressSkin does not step a second time.
    meterStepped_ = true;
    meterItem_ = AvailableItem();
    GameManager* gm = GameManager::Instance();
    if (!meterItem_ || !gm) return;  // nothing to offer: the meter stays where it is
    meterOld_ = gm->UserData.CurrentUnlockProgress;
    // Each won level adds 20, so a meter starting at 0 reaches 100 on the fifth win. If the skin
    // is still unanswered at the next win, the meter goes on to 120.
    meterCurrent_ = meterOld_ + 20.0f;
    // Kept at 100 % or more until the skin is answered, so leaving the
    // panel before its popup (home, a quit) loses neither the meter nor the skin.
    gm->UserData.CurrentUnlockProgress = meterCurrent_;
}

// Empties a full meter and leaves a partial one alone: 120 becomes 0, while 60 stays 60. It
// changes the record in memory, so the caller has to save afterwards.
void SpinBonusController::SettleMeter() {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->UserData.CurrentUnlockProgress >= 100.0f) gm->UserData.CurrentUnlockProgress = 0.0f;
}

void SpinBonusController::LoadProgressSkin() {
    GameManager* gm = GameManager::Instance();
    // Normally OnEnable has already taken and saved the step. If it has not, the step is made and
    // saved here before it is drawn.
    if (!meterStepped_) {
        StepMeter();
        if (gm) gm->SaveDurably();
    }
    // Using up the flag keeps one step from being drawn as two: a further call without OnEnable
    // would take a step of its own.
    meterStepped_ = false;
    std::optional<ShopItemData> item = meterItem_;
    if (!item) {
        if (progressGroup) progressGroup->SetActive(false);
    } else if (gm) {
        if (progressSkinIcon) progressSkinIcon->sprite = item->IconSprite;
        if (progressGroup) {
            progressGroup->SetActive(true);
            platform::DOScale(progressGroup->transform, 1.0f, 0.5f).Ease(EaseType);
        }
        const float old = meterOld_;
        const float current = meterCurrent_;
        // This is the final figure; while the bar fills, the OnUpdate callback replaces it with
        // the running percentage.
        if (currentProcessText) currentProcessText->text = Decimal(current) + "%";
        if (imgProgressFill) {
            // The bar works in fractions of 1: a step from 80 to 100 fills it from 0.8 to 1.0 over
            // 2 s.
            imgProgressFill->SetFillAmount(old / 100.0f);
            // The tween outlives this call, so its callbacks hold Refs and test them instead of
            // using this or the raw widgets.
            Ref<SpinBonusController> self(this);
            Ref<platform::Text> text = currentProcessText;
            Ref<platform::Image> fill = imgProgressFill;
            platform::DOFloat(
                *imgProgressFill, [fill] { return fill ? fill->fillAmount : 0.0f; },
                [fill](float v) {
                    if (fill) fill->SetFillAmount(v);
                },
                current / 100.0f, 2.0f)
                .OnUpdate([text, fill] {
                    if (text && fill)
                        text->text = std::to_string(static_cast<int>(fill->fillAmount * 100.0f)) + "%";
                })
                .OnComplete([self, current, item] {
                    if (self) self->ShowUnlockNewItemPopup(current, item);
                });
        } else {
            // Without a bar there is no tween to wait for, so the popup check follows at once.
            ShowUnlockNewItemPopup(current, item);
        }
    }
}

void SpinBonusController::ShowUnlockNewItemPopup(float current, const std::optional<ShopItemData>& item) {
    // Most steps end here: a meter that went from 40 to 60 shows its bar but earns no popup.
    if (current < 100.0f || !item) return;
    // A player who left the panel (home, or on to the next level) before the
    // meter arrived gets no popup over the screen they went to; the skin stays
    // locked and comes round again on the meter.
    if (!gameObject->ActiveInHierarchy() || !GameController::Instance()->isLevelComplete) return;
    if (NewSkinPopup) NewSkinPopup->SetActive(true);
    SFXManager::Instance()->PlayUnlockNewSkinPopup();
    if (newSkinAvatar) newSkinAvatar->SetSkin(item->SkinID);
}

// Shows the popup for a meter that was filled earlier and not answered, and returns true if it
// did. It asks for the item afresh instead of using meterItem_, which belongs to the panel's last
// step. A popup already on screen is left alone, so its sound and avatar are not started twice.
bool SpinBonusController::OfferEarnedSkin() {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->UserData.CurrentUnlockProgress < 100.0f || !NewSkinPopup || NewSkinPopup->ActiveSelf())
        return false;
    std::optional<ShopItemData> item = AvailableItem();
    if (!item) return false;
    NewSkinPopup->SetActive(true);
    SFXManager::Instance()->PlayUnlockNewSkinPopup();
    if (newSkinAvatar) newSkinAvatar->SetSkin(item->SkinID);
    return true;
}

void SpinBonusController::OnRewardNewSkinProcessAds() {
    PlayClick();
    std::optional<ShopItemData> item = AvailableItem();
    if (!item) {
        // The offered skin is already taken and nothing else is left to offer.
        SettleMeter();
        // SettleMeter changed only the record in memory, so without this save the full meter would
        // be back after a restart.
        if (GameManager* gm = GameManager::Instance()) gm->SaveDurably();
        HidePopup();
        return;
    }
    // On this path the popup stays up and the meter is not settled here; both are left to what the
    // game manager does with the item.
    if (GameManager* gm = GameManager::Instance()) gm->OnRewardProcessSkin(*item);
}

void SpinBonusController::OnEquipNewProcessSkin() {
    if (GameManager* gm = GameManager::Instance()) gm->OnEquipSkin();
}

// Declining the ad still gives something: the offered skin becomes buyable with coins, and the
// meter starts again from 0.
void SpinBonusController::CloseRewardNewSkinPopup() {
    PlayClick();
    AddNewBuyableSkin();
    HidePopup();
}

void SpinBonusController::AddNewBuyableSkin() {
    // Declined (or nothing left to make buyable): the meter's skin is answered.
    SettleMeter();
    // Asked before AddBuyableSkin, since a buyable skin no longer counts as available and the
    // answer would then be the next one.
    std::optional<ShopItemData> item = AvailableItem();
    GameManager* gm = GameManager::Instance();
    if (!item) {
        if (gm) gm->SaveDurably();
        return;
    }
    if (gm) {
        // The emptied meter and the new buyable skin are both in the record by now, so the flush
        // writes them together.
        gm->AddBuyableSkin(item->SkinID);
        GameManager::FlushSave();
    }
    // The skin's cell can now show its price instead of the locked caption.
    if (ShopController* shop = shopController.Get()) shop->UpdateShopGUI();
}

// Unlike CloseRewardNewSkinPopup, this leaves the meter and the buyable skins as they are.
void SpinBonusController::CloseEquipNewSkinPopup() {
    PlayClick();
    HidePopup();
}

void SpinBonusController::HidePopup() {
    if (NewSkinPopup) NewSkinPopup->SetActive(false);
}

// ---- NewSkinPopup ----

void NewSkinPopup::HideButtons() {
    if (skipBtn) {
        // Turned off as well as hidden; the last link of the chain in OnEnable turns both back on.
        skipBtn->interactable = false;
        skipBtn->gameObject->SetActive(false);
    }
    if (rewardBtn) rewardBtn->gameObject->SetActive(false);
}

void NewSkinPopup::OnCreate() {
    HideButtons();
}

// Each tween starts the next when it completes. The skin grows from 0.5 s to 1.5 s, the reward
// button is full size at about 2 s, and the skip text has faded in at about 5.5 s. The skip button
// takes presses only then, so the offer is seen for a while before it can be declined.
void NewSkinPopup::OnEnable() {
    if (NewSkinGroup) platform::DOFade(*NewSkinGroup, 1.0f, 0.5f);
    UIController* ui = UIController::Instance();
    if (ui->SettingBtn) ui->SettingBtn->SetActive(false);
    if (!skinAnim) return;
    Ref<NewSkinPopup> self(this);
    platform::DOScale(skinAnim->transform, 200.0f, 1.0f).Ease(EaseType).Delay(0.5f).OnComplete([self] {
        // Every link tests the popup and its own target again, since either may have gone while
        // the tween before it was running.
        if (!self || !self->rewardBtn) return;
        self->rewardBtn->gameObject->SetActive(true);
        platform::DOScale(self->rewardBtn->transform(), 1.0f, 0.5f).Ease(self->EaseType).OnComplete([self] {
            if (!self || !self->skipText) return;
            platform::DOFade(*self->skipText, self->skipText->color, 1.0f, 1.0f)
                .Delay(2.5f)
                .OnComplete([self] {
                    if (!self || !self->skipBtn) return;
                    self->skipBtn->gameObject->SetActive(true);
                    self->skipBtn->interactable = true;
                });
        });
    });
}

void NewSkinPopup::OnDisable() {
    // The delayed chain ends with the popup, so a later showing starts from the beginning.
    platform::GameObject* tweened[] = {skinAnim.Get(), rewardBtn ? rewardBtn->gameObject : nullptr,
                                       skipText ? skipText->gameObject : nullptr, gameObject};
    // Tweens are stopped object by object, so each object animated in OnEnable has to be stopped
    // here. A tween added there on a new object needs its place in this list.
    for (platform::GameObject* o : tweened)
        if (o) platform::KillTweens(o);
    if (NewSkinGroup) platform::KillTweens(NewSkinGroup->gameObject);
    HideButtons();
    // The popup may be disabled while the scene comes down, after the UI controller has gone.
    if (UIController::Exists()) {
        UIController* ui = UIController::Instance();
        if (ui->equipSkinBtn) ui->equipSkinBtn->SetActive(false);
        // OnEnable hid the settings button for as long as the popup was up.
        if (ui->SettingBtn) ui->SettingBtn->SetActive(true);
    }
    // From here on the values that OnEnable animates from are restored: alpha 0 for the text and
    // the group, scale 0.3 for the reward button and the skin. This comes after the tweens are
    // stopped, or they could write over it.
    if (skipText) skipText->color.a = 0.0f;
    if (rewardBtn) rewardBtn->transform().SetLocalScale(glm::vec3(0.3f));
    if (skinAnim) skinAnim->transform.SetLocalScale(glm::vec3(0.3f));
    if (NewSkinGroup) NewSkinGroup->alpha = 0.0f;
}

LR_REGISTER(SpinBonusController, f("completeImage", &SpinBonusController::completeImage);
            f("SpinBonusCoin", &SpinBonusController::SpinBonusCoin);
            f("leftBound", &SpinBonusController::leftBound);
            f("rightBound", &SpinBonusController::rightBound); f("point", &SpinBonusController::point);
            f("numCoinBonusText", &SpinBonusController::numCoinBonusText);
            f("numCurrentCoinText", &SpinBonusController::numCurrentCoinText);
            f("rewardBonusBtn", &SpinBonusController::rewardBonusBtn);
            f("nextLevelBtn", &SpinBonusController::nextLevelBtn);
            f("EaseType", &SpinBonusController::EaseType);
            f("progressGroup", &SpinBonusController::progressGroup);
            f("imgProgressFill", &SpinBonusController::imgProgressFill);
            f("progressSkinIcon", &SpinBonusController::progressSkinIcon);
            f("currentProcessText", &SpinBonusController::currentProcessText);
            f("shopController", &SpinBonusController::shopController);
            f("NewSkinPopup", &SpinBonusController::NewSkinPopup);
            f("newSkinAvatar", &SpinBonusController::newSkinAvatar);
            f.Custom("slideSpeed",
                     [](SpinBonusController& c, const nlohmann::json& j, platform::LoadContext& ctx) {
                         platform::FieldReader<float>::Read(j, c.slideSpeed, ctx);
                         // Written as a negated comparison so that NaN is refused along with 0 and
                         // negative speeds. At speed 0 the pointer would never leave the middle,
                         // the five-times zone.
                         if (!(c.slideSpeed > 0.0f)) ctx.Fail("the pointer's speed must be above 0");
                     });
            f.Method("OnRewardNewSkinProcessAds", &SpinBonusController::OnRewardNewSkinProcessAds);
            f.Method("OnEquipNewProcessSkin", &SpinBonusController::OnEquipNewProcessSkin);
            f.Method("CloseRewardNewSkinPopup", &SpinBonusController::CloseRewardNewSkinPopup);
            f.Method("CloseEquipNewSkinPopup", &SpinBonusController::CloseEquipNewSkinPopup);)
LR_REGISTER(NewSkinPopup, f("levelCompleteControl", &NewSkinPopup::levelCompleteControl);
            f("skinAnim", &NewSkinPopup::skinAnim); f("rewardBtn", &NewSkinPopup::rewardBtn);
            f("skipBtn", &NewSkinPopup::skipBtn); f("skipText", &NewSkinPopup::skipText);
            f("EaseType", &NewSkinPopup::EaseType); f("NewSkinGroup", &NewSkinPopup::NewSkinGroup);)
