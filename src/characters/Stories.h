// The endings of won chapters and their building block: a story that shows
// and hides objects step by step (with a door and a toy scanner), the actor
// moves and animations a step switches on, and the one-time introduction.
#pragma once

#include <vector>

#include "core/GameController.h"
#include "platform/templates/Registry.h"

class DoorAnim;
class ScanAnim;
namespace platform {
class SkeletonAnimation;
}
namespace level_objects {
class MoveToPlayer;
}

// Whether a story may take its next step: with carried items, only once the
// last one is home. A last item that no longer exists (lost on a saw and
// destroyed) holds nothing back, so the story still ends.
bool StoryItemsHome(const std::vector<platform::Ref<level_objects::MoveToPlayer>>& items);

// The sequence both chapter endings run, started once the level is won: after
// `delay`, a story with nothing to show waits two seconds; otherwise it takes
// a step every cool-down while its carried items are home, until the last
// step, and waits one more second. Either way the story is then done (the
// level's coins are due, also when the player goes home from the complete
// screen) and the finale opens the result. Runs as a sequence of `story`.
template <class Story>
platform::Sequence RunStory(Story& story, float delay) {
    co_await platform::Seconds(delay);
    if (story.objToDisplay.empty()) {
        co_await platform::Seconds(1.0f);
        co_await platform::Seconds(1.0f);
        GameController::Instance()->storyDone = true;
        story.Finale();
        co_return;
    }
    for (;;) {
        if (GameController::Instance()->storyDone) {
            co_await platform::Seconds(1.0f);
            story.Finale();
            co_return;
        }
        if (StoryItemsHome(story.moveToPlayerObj)) story.PlayerCompleteStory();
        co_await platform::Seconds(story.coolDown);
    }
}

class LevelCompleteStory : public platform::Component {
    LR_COMPONENT(LevelCompleteStory)
  public:
    std::vector<platform::Ref<platform::GameObject>> objToDisplay, objToHide;
    float coolDown = 1.5f;
    std::vector<platform::Ref<level_objects::MoveToPlayer>> moveToPlayerObj;
    bool isStoryPlayed = false;
    int index = 0;
    bool isHasDoor = false;
    platform::Ref<platform::SkeletonAnimation> doorAnim;
    bool isHasScanToy = false;
    platform::Ref<platform::SkeletonAnimation> scanToyAnim;
    int order = 0;

    void Update() override;

  private:
    template <class S>
    friend platform::Sequence RunStory(S&, float);
    platform::Sequence ScanToy();
    void PlayerCompleteStory();
    void Finale();
};

class PlayerEndLevel : public platform::Component {
    LR_COMPONENT(PlayerEndLevel)
  public:
    bool isPlayer = true, isMonster = false, isDoor = false, isScanMachine = false;
    float moveTime = 1.0f;
    bool isTurnback = false;
    bool isJumping = false, isWalking = false, isRunningFear = false, isRunningHappy = false,
         isFadeOut = false;
    bool isDance = false, isDance2 = false, isDance3 = false, isHolding = false, isUsingItem = false;
    platform::Ref<platform::GameObject> item;
    bool idleFear = false;
    bool isMonsterChase = false, isMonsterCatchMiss = false, isMonsterAngry = false, isMonsterFadeIn = false;

    void OnEnable() override;

  private:
    void PlayerAction();
    void MonsterAction();
    platform::Sequence UseItem(class PlayerAnim* anim);
};

class OpenStory : public platform::Component {
    LR_COMPONENT(OpenStory)
  public:
    static constexpr const char* kPlayedKey = "Open Story Played";
    float playTime = 8.0f;
    // A tap ends the story once it has shown this long (seconds).
    float skipAfter = 1.0f;

    void OnEnable() override;
    void Update() override;

  private:
    platform::Sequence Play();
    float shown_ = 0.0f;
};
