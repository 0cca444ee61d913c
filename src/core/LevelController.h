// Which chapter is played, spawning it, and moving between chapters; the
// player's position in the chapter sequence lives in the preferences.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Singleton.h"
#include "platform/templates/Template.h"

class CoinManager;
class CameraController;
class CoinController;

class LevelController : public platform::Singleton<LevelController> {
    LR_COMPONENT(LevelController)
  public:
    int CoinPerLevel = 100;
    std::vector<platform::TemplateRef> chapters;
    int BonusCoin = 0;
    int CoinInLevel = 0;
    platform::TemplateRef OpenStory;
    platform::Ref<CoinManager> coinManager;
    int nextChap = 0;
    platform::Ref<platform::GameObject> pre_chap;
    bool isRewardBonusCoin = false;
    int realChap = 0;
    int ramdomChap = 0;
    platform::Ref<CameraController> cameraController;
    std::vector<int> playedChap;
    bool isRateDisplayed = false;

    void OnCreate() override;
    void OnStart() override;

    void StartPlay();
    void OpenHomeScreen();
    void GetSpinReward();
    void OnSuccessRewardBonusCoin();
    void SkipLevel();
    void CompleteLevel();
    void AddCoinToStock(glm::vec2 position, int numCoin);
    void SetCompleteLevel();
    void SkipToNextLevel();
    void NextLevel();
    void ResetChapter();
    void PreChap();

    // Chapters that could not be built when they were to be played (logged;
    // the game went back to the home screen each time).
    int chapterErrors = 0;
    std::string lastChapterError;

    // The chapter list holds at least this many (the random pick needs candidates).
    static constexpr int kMinChapters = 8;
    // The level label: "LEVEL " and the displayed number.
    std::string LevelLabel() const { return "LEVEL " + std::to_string(static_cast<int64_t>(nextChap) + 1); }
    // Plays `chapter` from the next StartPlay on without reading or writing
    // the stored position: the position then moves in memory only (the
    // command line's --chapter). Such a run shows no introduction.
    void HoldPosition(int chapter);
    static std::string GetChapString(int chap);
    // A chapter's file name in data/chapters ("shock1"), "" past the list.
    std::string ChapterName(int index) const;
    // The index of the chapter whose file is chapters/<name>.json, -1 if none.
    int ChapterIndex(const std::string& name) const;

    void LoadLevelData();

    // The one place where a won level's payout is decided: called when the
    // level is counted as won (the complete screen opens), it credits
    // LevelPayout() at once and saves it durably, once per won level. True
    // when it paid now. Continue only shows these coins flying in; the bonus
    // adds what its multiple pays beyond them; home pays nothing more.
    bool PayWonLevel();
    // The coins credited for the won level being shown (-1 before the payout).
    int PaidForLevel() const { return paidForLevel_; }
    // The coins of a reward decided now (a wheel's prize, coins picked up
    // after the payout): credited and saved durably; the counter shows them
    // when they fly in (AddCoinToStock) or when the screen is left.
    void CreditCoins(int numCoin);
    // A coin picked up in the level: counted in CoinInLevel, and credited at
    // once when the level's payout was already made (in a replay from the
    // map only if the chapter never paid that coin; a coin paid so is noted
    // in the journey, so no replay pays it again).
    void AddLevelCoin(const CoinController& coin);

    // True once the way on from the won level was taken (plain, bonus or on
    // the way home): a level moves on once.
    bool IsLevelPaid() const { return levelPaid_; }

    // The journey (the map and its stars).
    std::string CurrentChapterName() const { return ChapterName(realChap); }
    // Plays chapter `index`, won before, again from the map: the stored
    // position does not move, and winning it pays only coins the chapter has
    // not paid before (no level payout). After it the game goes on at the
    // stored position.
    void PlayFromMap(int index);
    // True while the chapter being played was started from the map.
    bool IsMapReplay() const { return mapReplay_; }
    // What the won level pays: the coins picked up and the per-level pay; for
    // a chapter replayed from the map only the coins not paid before.
    int LevelPayout() const;
    // True when the level being paid was a replay from the map.
    bool IsMapReplayPayout() const { return levelIsReplay_; }
    // Set by the hint when it shows; cleared when another chapter is played
    // or the chapter is won (its third star needs a win without it).
    bool hintShown = false;
    // The chapter whose records the next win updates (its template name).
    const std::string& PlayedChapter() const { return playedChapter_; }

  private:
    bool levelPaid_ = false;
    // The journey: the chapter's coins as spawned (collected ones read as
    // gone or done), the replay state and what the replay pays.
    struct LevelCoin {
        platform::Ref<CoinController> coin;
        int value = 0;
    };
    std::vector<LevelCoin> levelCoins_;
    std::string playedChapter_;
    bool mapReplay_ = false;
    bool levelIsReplay_ = false;
    int replayPayout_ = 0;
    bool winRecorded_ = false;
    void RecordWin();
    // The coin's place in the chapter's coins as spawned, -1 if not one of them.
    int LevelCoinIndex(const CoinController& coin) const;
    int paidForLevel_ = -1;
    int askedBonus_ = -1;  // the bonus shown when its button was pressed
    bool bonusPaid_ = false;
    platform::SequenceHandle nextLevelEvent_;
    void SpawnNewChap();
    void EnterChapter();
    void RespawnWithClick();
    void SpawnChapter();
    bool IsPlayed(int index) const;
    void SetLevelLabel();
    void StoreLevel();
    int PickRandomChapter();
    platform::Sequence StartNextLevelEvent();
    platform::Sequence SetNextLevelAndCameraPos();
    // Waits for the opening story to end, then opens the home screen.
    platform::Sequence DropOpenStory(platform::Ref<platform::GameObject> story);

    bool holdPosition_ = false;
    int heldNext_ = 0;
    int heldReal_ = 0;
};
