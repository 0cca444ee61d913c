#include "core/LevelController.h"

#include "core/CameraController.h"
#include "core/GameController.h"
#include "economy/CoinController.h"
#include "economy/CoinManager.h"
#include "economy/GameManager.h"
#include "economy/Journey.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/scene/Engine.h"
#include "platform/ui/RectTransform.h"
#include "rewards/SpinBonusController.h"
#include "services/Services.h"
#include "ui/SFXManager.h"
#include "ui/UIController.h"

using platform::Prefs;

namespace {
void CheckInternet() {
    if (ConnectCheck* c = ConnectCheck::Instance()) c->CheckInternet();
}
void ShowInterAds() {
    if (AdsManager* a = AdsManager::Instance()) a->ShowInterAds();
}
void SetActive(const platform::Ref<platform::GameObject>& o, bool v) {
    if (o) o->SetActive(v);
}
// Where a button shows in the world: an interface element through the camera.
glm::vec3 WorldOf(const platform::Ref<platform::Button>& b) {
    if (!b) return glm::vec3(0.0f);
    if (auto* rect = b->gameObject->GetComponent<platform::RectTransform>()) return rect->WorldPosition();
    return b->transform().Position();
}
}  // namespace

void LevelController::OnCreate() {
    if (static_cast<int>(chapters.size()) < kMinChapters)
        platform::Log::Error("LevelController needs at least " + std::to_string(kMinChapters) +
                             " chapters, it has " + std::to_string(chapters.size()));
    LoadLevelData();
    isRateDisplayed = false;
}

void LevelController::OnStart() {
    // A run held on one chapter goes straight into it: the introduction is
    // for a player entering the game, and its key is left as it was.
    if (holdPosition_) return;
    if (Prefs::GetInt("Open Story Played", 0) == 0 && OpenStory) {
        platform::GameObject* story = platform::Instantiate(*OpenStory);
        gameObject->GetScene()->Destroy(story, 14.0f);
        Prefs::SetInt("Open Story Played", 1);
        // The story covers the home screen; the home screen makes its entrance
        // when the story is over instead of under it.
        if (story->ActiveInHierarchy()) {
            SetActive(UIController::Instance()->homeScreen, false);
            StartSequence(DropOpenStory(platform::Ref<platform::GameObject>(story)));
        }
    }
}

platform::Sequence LevelController::DropOpenStory(platform::Ref<platform::GameObject> story) {
    co_await platform::Until([story] { return !story || !story->ActiveInHierarchy(); });
    if (!pre_chap) SetActive(UIController::Instance()->homeScreen, true);
}

void LevelController::LoadLevelData() {
    const int count = static_cast<int>(chapters.size());
    realChap = holdPosition_ ? heldReal_ : Prefs::GetInt("Real Level", 0);
    nextChap = holdPosition_ ? heldNext_ : Prefs::GetInt("Current Level", 0);
    // Negative values can only come from a damaged store: start over like an out-of-range index.
    if (realChap > count || realChap < 0 || nextChap < 0) {
        realChap = 0;
        nextChap = 0;
    }
    if (nextChap < count) realChap = nextChap;
    // "Real Level" equal to the number of chapters while past the end selects nothing:
    // pick a chapter as completing a level would.
    if (realChap >= count && count > 0) realChap = PickRandomChapter();
    if (count == 0) realChap = 0;
}

int LevelController::PickRandomChapter() {
    const int count = static_cast<int>(chapters.size());
    if (count <= 3) return count > 0 ? count - 1 : 0;
    // Bounded so that a list without a free candidate cannot hang the game.
    for (int tries = 0; tries < 10000; ++tries) {
        ramdomChap = platform::Random::Range(3, count);
        if (!IsPlayed(ramdomChap) || ramdomChap == 9) return ramdomChap;
    }
    return ramdomChap;
}

void LevelController::SpawnChapter() {
    if (chapters.empty() || realChap < 0 || realChap >= static_cast<int>(chapters.size()) ||
        !chapters[realChap]) {
        platform::Log::Error("LevelController: no chapter at index " + std::to_string(realChap));
        return;
    }
    glm::vec3 at(0.0f);
    if (platform::Transform* parent = transform().Parent()) at = parent->Position();
    try {
        pre_chap = platform::Instantiate(*chapters[realChap], at, glm::quat(1, 0, 0, 0), nullptr);
    } catch (const std::exception& e) {
        // A chapter whose data cannot be built: say so and go back to the
        // home screen rather than play on in a room that is not there.
        ++chapterErrors;
        lastChapterError = "chapter " + std::to_string(realChap) + " cannot be played: " + e.what();
        platform::Log::Error("LevelController: " + lastChapterError + "; back to the home screen");
        pre_chap.Reset();
        UIController* ui = UIController::Instance();
        if (ui->levelText) ui->levelText->gameObject->SetActive(false);
        SetActive(ui->homeScreen, true);
        SetActive(ui->coinHolder, true);
        return;
    }
    levelPaid_ = false;
    levelIsReplay_ = mapReplay_;
    replayPayout_ = 0;
    winRecorded_ = false;
    const std::string name = CurrentChapterName();
    if (name != playedChapter_) hintShown = false;
    playedChapter_ = name;
    levelCoins_.clear();
    if (platform::GameObject* chap = pre_chap.Get())
        for (CoinController* c : chap->GetComponentsInChildren<CoinController>(true))
            levelCoins_.push_back({platform::Ref<CoinController>(c), c->coinValue});
    paidForLevel_ = -1;
    askedBonus_ = -1;
    bonusPaid_ = false;
    SetLevelLabel();
}

int LevelController::LevelPayout() const {
    return levelIsReplay_ ? replayPayout_ : CoinInLevel + CoinPerLevel;
}

// The won chapter's stars, and the coins now paid (the payout follows).
void LevelController::RecordWin() {
    if (playedChapter_.empty() || winRecorded_) return;
    winRecorded_ = true;
    ChapterRecord r = Journey::Get(playedChapter_);
    bool all = true;
    replayPayout_ = 0;
    for (size_t i = 0; i < levelCoins_.size(); ++i) {
        CoinController* c = levelCoins_[i].coin.Get();
        const bool picked = !c || c->collectDone;
        if (!picked) {
            all = false;
            continue;
        }
        if (!r.Paid(static_cast<int>(i))) {
            r.paidCoins.push_back(static_cast<int>(i));
            replayPayout_ += levelCoins_[i].value;
        }
    }
    r.won = true;
    r.allCoins = r.allCoins || all;
    r.noHint = r.noHint || !hintShown;
    Journey::Put(playedChapter_, r);
    hintShown = false;
}

void LevelController::PlayFromMap(int index) {
    if (index < 0 || index >= static_cast<int>(chapters.size())) return;
    // The current level itself is played as usual.
    LoadLevelData();
    if (index == nextChap && index == realChap) {
        StartPlay();
        return;
    }
    mapReplay_ = true;
    CheckInternet();
    nextChap = index;
    realChap = index;
    CoinInLevel = 0;
    GameController::Instance()->ResetDataLevel();
    EnterChapter();
}

// From the home screen or the map into the chapter at realChap.
void LevelController::EnterChapter() {
    // Normally the way home has dropped the last chapter; one still there
    // would play on beside the new one, unseen, and end it with its story.
    if (pre_chap) gameObject->GetScene()->Destroy(pre_chap.Get());
    SpawnChapter();
    UIController* ui = UIController::Instance();
    if (ui->levelText) ui->levelText->gameObject->SetActive(true);
    SetActive(ui->coinHolder, false);
    SetActive(ui->homeScreen, false);
    SFXManager::Instance()->PlayOneTime(SFXManager::Instance()->UIClick);
}

void LevelController::SetLevelLabel() {
    if (UIController* ui = UIController::Instance(); ui->levelText) ui->levelText->text = LevelLabel();
}

void LevelController::StoreLevel() {
    if (mapReplay_) return;  // the stored position stays where the player's journey is
    if (holdPosition_) {
        heldNext_ = nextChap;
        heldReal_ = realChap;
        return;
    }
    Prefs::SetInt("Current Level", nextChap);
    Prefs::SetInt("Real Level", realChap);
    Prefs::Save();
}

std::string LevelController::ChapterName(int index) const {
    if (index < 0 || index >= static_cast<int>(chapters.size()) || !chapters[static_cast<size_t>(index)])
        return "";
    std::string path = chapters[static_cast<size_t>(index)]->Path();  // "chapters/shock1.json"
    if (const size_t slash = path.rfind('/'); slash != std::string::npos) path.erase(0, slash + 1);
    if (path.size() > 5 && path.ends_with(".json")) path.resize(path.size() - 5);
    return path;
}

int LevelController::ChapterIndex(const std::string& name) const {
    for (size_t i = 0; i < chapters.size(); ++i)
        if (!name.empty() && ChapterName(static_cast<int>(i)) == name) return static_cast<int>(i);
    return -1;
}

void LevelController::HoldPosition(int chapter) {
    holdPosition_ = true;
    heldNext_ = chapter;
    heldReal_ = chapter;
}

void LevelController::StartPlay() {
    CheckInternet();
    mapReplay_ = false;
    LoadLevelData();
    EnterChapter();
}

void LevelController::SetCompleteLevel() {
    if (GameController::Instance()->isLevelComplete) RecordWin();
    if (mapReplay_) {
        // A replay moves nothing: the game goes on at the stored position.
        mapReplay_ = false;
        LoadLevelData();
        return;
    }
    const int count = static_cast<int>(chapters.size());
    // The count is a 32-bit preference: it stops at its end rather than wrap.
    if (nextChap < INT32_MAX) nextChap += 1;
    if (playedChap.size() <= 3) playedChap.push_back(realChap);
    int index = nextChap < count ? nextChap : PickRandomChapter();
    realChap = index;
    if (playedChap.size() == 4) {
        playedChap.erase(playedChap.begin());
        playedChap.push_back(realChap);
    }
    StoreLevel();
}

bool LevelController::IsPlayed(int index) const {
    for (int p : playedChap)
        if (p == index) return true;
    return false;
}

void LevelController::SkipToNextLevel() {
    SetCompleteLevel();
    NextLevel();
}

void LevelController::NextLevel() {
    CheckInternet();
    if (coinManager) coinManager->ReleaseHeld();
    UIController* ui = UIController::Instance();
    SetActive(ui->SettingBtn, true);
    SetActive(ui->coinHolder, false);
    if (FirebaseManager* fb = FirebaseManager::Instance()) fb->OnLevelComplete(GetChapString(nextChap));
    CoinInLevel = 0;
    GameController::Instance()->ResetDataLevel();
    if (nextChap == 5 && !isRateDisplayed) {
        if (GameManager* gm = GameManager::Instance()) gm->ShowRateDialog();
        isRateDisplayed = true;
    }
    SpawnNewChap();
    SFXManager* sfx = SFXManager::Instance();
    if (sfx->soundTrackAudioSouce) sfx->soundTrackAudioSouce->volume = 0.8f;
    if (sfx->audioSource) sfx->audioSource->Stop();
    ui->TurnOffText();
}

void LevelController::SpawnNewChap() {
    if (pre_chap) gameObject->GetScene()->Destroy(pre_chap.Get());
    SpawnChapter();
}

bool LevelController::PayWonLevel() {
    if (paidForLevel_ >= 0) return false;  // a won level pays once
    // The journey's record first: a chapter replayed from the map pays only
    // the coins it never paid (LevelPayout).
    if (GameController::Instance()->isLevelComplete) RecordWin();
    paidForLevel_ = std::max(0, LevelPayout());
    CreditCoins(paidForLevel_);
    return true;
}

void LevelController::CreditCoins(int numCoin) {
    if (numCoin <= 0) return;
    if (coinManager) coinManager->Hold(numCoin);
    if (GameManager* gm = GameManager::Instance()) gm->CreditReward(numCoin);
}

void LevelController::AddLevelCoin(const CoinController& coin) {
    const int value = coin.coinValue;
    CoinInLevel += value;
    if (paidForLevel_ < 0 || value <= 0) return;
    // Picked up after the payout (the hand on its way back): paid now, unless
    // a replay from the map picks up a coin the chapter paid before.
    const int index = LevelCoinIndex(coin);
    ChapterRecord r = playedChapter_.empty() ? ChapterRecord{} : Journey::Get(playedChapter_);
    const bool paidBefore = index >= 0 && r.Paid(index);
    if (levelIsReplay_ && paidBefore) return;
    paidForLevel_ += value;
    CreditCoins(value);
    if (levelPaid_ && coinManager) coinManager->ReleaseHeld();
    // Noted as paid after the coins are credited: a kill between the two
    // writes pays it again on a replay, in the player's favour.
    if (index >= 0 && !paidBefore && !playedChapter_.empty()) {
        r.paidCoins.push_back(index);
        Journey::Put(playedChapter_, r);
    }
}

int LevelController::LevelCoinIndex(const CoinController& coin) const {
    for (size_t i = 0; i < levelCoins_.size(); ++i)
        if (levelCoins_[i].coin.Get() == &coin) return static_cast<int>(i);
    return -1;
}

void LevelController::CompleteLevel() {
    if (levelPaid_) return;  // the bonus or the plain payout was already taken
    levelPaid_ = true;
    CheckInternet();
    UIController* ui = UIController::Instance();
    if (ui->rewardBonusButton) ui->rewardBonusButton->interactable = false;
    if (ui->nextLevelBtn) ui->nextLevelBtn->interactable = false;
    SetActive(ui->SettingBtn, false);
    // Paid when the level was counted as won; here the coins fly in.
    PayWonLevel();
    if (paidForLevel_ <= 0) {
        SFXManager::Instance()->PlayOneTime(SFXManager::Instance()->UIClick);
    } else {
        glm::vec3 at = WorldOf(ui->nextLevelBtn);
        AddCoinToStock({at.x, at.y}, paidForLevel_);
    }
    nextLevelEvent_ = StartSequence(StartNextLevelEvent());
    ShowInterAds();
}

namespace {
// The progress skin's popup over the complete screen, or null.
platform::GameObject* NewSkinPopupObject() {
    auto* bonus = platform::Engine::Current().GetScene().FindFirst<SpinBonusController>(true);
    return bonus ? bonus->NewSkinPopup.Get() : nullptr;
}
}  // namespace

platform::Sequence LevelController::StartNextLevelEvent() {
    co_await platform::Seconds(2.5f);
    // A skin offer that came up under the bonus ad is answered first: the
    // next level follows once its popup is closed, so the offer is neither
    // lost nor left open over the next level.
    co_await platform::Until([] {
        platform::GameObject* popup = NewSkinPopupObject();
        return !popup || !popup->ActiveInHierarchy();
    });
    NextLevel();
}

void LevelController::GetSpinReward() {
    if (levelPaid_ || askedBonus_ >= 0) return;
    // The bonus is the one the pointer shows at the press; before the
    // pointer runs there is none to take.
    auto* panel = platform::Engine::Current().GetScene().FindFirst<SpinBonusController>(true);
    if (panel && !panel->PointerRuns()) return;
    if (panel) BonusCoin = panel->BonusAtPointer();
    askedBonus_ = BonusCoin;
    isRewardBonusCoin = true;
    if (GameManager* gm = GameManager::Instance()) gm->RewardCoinBonus();
    UIController* ui = UIController::Instance();
    SetActive(ui->SettingBtn, false);
    if (ui->rewardBonusButton) ui->rewardBonusButton->interactable = false;
}

void LevelController::OnSuccessRewardBonusCoin() {
    if (bonusPaid_ || (levelPaid_ && askedBonus_ < 0)) return;
    bonusPaid_ = true;
    const int bonus = askedBonus_ >= 0 ? askedBonus_ : BonusCoin;
    // The plain payout was credited with the win; the bonus adds the rest of its multiple, now.
    PayWonLevel();
    CreditCoins(bonus - paidForLevel_);
    if (levelPaid_) {
        // The level was left while the ad played: credited, nothing to show here.
        if (coinManager) coinManager->ReleaseHeld();
        return;
    }
    levelPaid_ = true;
    UIController* ui = UIController::Instance();
    if (ui->nextLevelBtn) ui->nextLevelBtn->interactable = false;
    glm::vec3 at = WorldOf(ui->rewardBonusButton);
    AddCoinToStock({at.x, at.y}, std::max(bonus, paidForLevel_));
    nextLevelEvent_ = StartSequence(StartNextLevelEvent());
}

void LevelController::SkipLevel() {
    if (GameManager* gm = GameManager::Instance()) gm->SkipLevel();
}

// The coins of a credited reward fly in; the counter counts them as they land.
void LevelController::AddCoinToStock(glm::vec2 position, int numCoin) {
    if (coinManager) coinManager->AddCoins({position.x, position.y, 0.0f}, 10, numCoin);
    SFXManager::Instance()->PlayOneTime(SFXManager::Instance()->collectEndLevelCoin);
}

void LevelController::ResetChapter() {
    CheckInternet();
    CoinInLevel = 0;
    if (FirebaseManager* fb = FirebaseManager::Instance()) fb->OnLevelFail(GetChapString(nextChap));
    RespawnWithClick();
    GameController::Instance()->ResetDataLevel();
    StoreLevel();
}

// Restart and step back: panels off, a click, the label, the chapter anew.
void LevelController::RespawnWithClick() {
    UIController* ui = UIController::Instance();
    ui->TurnOffText();
    SetActive(ui->coinHolder, false);
    SFXManager::Instance()->PlayOneTime(SFXManager::Instance()->UIClick);
    SetLevelLabel();
    SpawnNewChap();
}

void LevelController::PreChap() {
    CoinInLevel = 0;
    // At the first level there is nothing before it: stay on it rather than go negative.
    nextChap = std::max(0, nextChap - 1);
    realChap = std::max(0, realChap - 1);
    GameController::Instance()->ResetDataLevel();
    RespawnWithClick();
    StoreLevel();
}

void LevelController::OpenHomeScreen() {
    SFXManager::Instance()->PlayOneTime(SFXManager::Instance()->UIClick);
    if (pre_chap) gameObject->GetScene()->Destroy(pre_chap.Get());
    CheckInternet();
    // Going home from the complete screen ends the pending move to the next level.
    if (nextLevelEvent_) StopSequence(nextLevelEvent_);
    nextLevelEvent_ = {};
    if (GameController::Instance()->storyDone && !levelPaid_) {
        levelPaid_ = true;
        // Paid when the level was counted as won (here only if it was not).
        PayWonLevel();
        ShowInterAds();
    }
    // The coins of the payout show on the counter at once.
    if (coinManager) coinManager->ReleaseHeld();
    CoinInLevel = 0;
    // Leaving a replay: the stored position is the game's again.
    if (mapReplay_) {
        mapReplay_ = false;
        LoadLevelData();
    }
    // The skin offer closes with the screen it belongs to (it can come up in
    // the very frame the player leaves).
    if (platform::GameObject* popup = NewSkinPopupObject()) popup->SetActive(false);
    UIController* ui = UIController::Instance();
    SetActive(ui->homeScreen, true);
    if (ui->levelText) ui->levelText->gameObject->SetActive(false);
    ui->TurnOffText();
    GameController::Instance()->ResetDataLevel();
    SetActive(ui->coinHolder, true);
}

std::string LevelController::GetChapString(int chap) {
    return (chap <= 9 ? "0" : "") + std::to_string(chap);
}

platform::Sequence LevelController::SetNextLevelAndCameraPos() {
    co_await platform::Seconds(1.0f);
    if (cameraController) cameraController->MoveCameraToLeft();
    co_await platform::Seconds(1.0f);
    if (cameraController) cameraController->MoveCameraToMidle();
    SpawnNewChap();
}

LR_REGISTER(LevelController, f("CoinPerLevel", &LevelController::CoinPerLevel);
            f.Custom("chapters",
                     [](LevelController& c, const nlohmann::json& j, platform::LoadContext& ctx) {
                         platform::FieldReader<std::vector<platform::TemplateRef>>::Read(j, c.chapters, ctx);
                         if (static_cast<int>(c.chapters.size()) < LevelController::kMinChapters)
                             ctx.Fail("the chapter list needs at least " +
                                      std::to_string(LevelController::kMinChapters) + " chapters, it has " +
                                      std::to_string(c.chapters.size()) +
                                      " (the random pick after the last chapter needs candidates)");
                     });
            f("BonusCoin", &LevelController::BonusCoin); f("CoinInLevel", &LevelController::CoinInLevel);
            f("OpenStory", &LevelController::OpenStory); f("coinManager", &LevelController::coinManager);
            f("cameraController", &LevelController::cameraController);
            // What the interface's buttons may call.
            f.Method("StartPlay", &LevelController::StartPlay);
            f.Method("OpenHomeScreen", &LevelController::OpenHomeScreen);
            f.Method("GetSpinReward", &LevelController::GetSpinReward);
            f.Method("SkipLevel", &LevelController::SkipLevel);
            f.Method("CompleteLevel", &LevelController::CompleteLevel);
            f.Method("SkipToNextLevel", &LevelController::SkipToNextLevel);
            f.Method("ResetChapter", &LevelController::ResetChapter);
            f.Method("PreChap", &LevelController::PreChap);)
