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

    // What the attempt at the level has come to. An attempt starts when the
    // chapter is spawned and ends at the next ResetDataLevel (a restart, a
    // skip, the next chapter, the home screen).
    enum class Outcome { Undecided, Won, Lost };
    // The ways a level is won or lost, each with the flags it raises.
    enum class Result {
        Won,     // isLevelComplete
        Failed,  // isLevelFalse
        Cut,     // isLevelFalse and triggerWithSaw (a sharp hazard: the pain sound)
        Caught,  // triggerWithMonster: the monster plays the catch and raises isLevelFalse
    };

    // The attempt's outcome, read from the flags: won once isLevelComplete is
    // raised; lost from the moment a failure or a catch is raised
    // (isLevelFalse, triggerWithMonster) and while the level waits for its
    // restart (isRestartLevel).
    Outcome AttemptOutcome() const;
    bool IsDecided() const { return AttemptOutcome() != Outcome::Undecided; }
    // Every way of winning or losing the level asks here. The first ask of an
    // attempt is granted: it raises the result's flags and decides the
    // outcome. Every later ask is refused and raises nothing, so a lost level
    // is never won and a won level never fails (a cut in the same frame as
    // the first failure still asks for the pain sound). Returns whether it
    // was granted.
    bool Decide(Result result);

    void OnCreate() override;
    void Update() override;
    void LateUpdate() override;
    // Clears the per-level state before a chapter is (re)spawned or the home screen opens.
    void ResetDataLevel();

  private:
    platform::Sequence StartFailLevelEvent();
};
