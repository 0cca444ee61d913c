// The blackboard of the level being played: the flags every actor of a
// chapter reads and writes, turned into the level's outcome each frame.
#pragma once

#include <vector>

#include "platform/scene/Singleton.h"
#include "platform/templates/Registry.h"

class GameController : public platform::Singleton<GameController> {
    LR_COMPONENT(GameController)
  public:
    platform::Ref<platform::GameObject> mainBackground;
    bool isLevelFalse = false;
    bool isLevelComplete = false;
    bool isMouseUp = false;
    bool isCollidingLevelTarget = false;
    bool nextHint = false;
    bool isRestartLevel = false;
    bool triggerWithMonster = false;
    bool triggerWithSaw = false;
    bool storyDone = false;
    bool isPlayerMoving = false;
    bool isMoggoDead = false;
    bool isSettingOpen = false;

    // Every flag with its field name, in declaration order (templates and reports).
    struct Flag {
        const char* name;
        bool GameController::*member;
    };
    static const std::vector<Flag>& Flags();

    void OnCreate() override;
    void Update() override;
    // Clears the per-level state before a chapter is (re)spawned or the home screen opens.
    void ResetDataLevel();

  private:
    platform::Sequence StartFailLevelEvent();
};
