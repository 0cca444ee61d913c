/*
 * Waits for the level to be won, then leaves the pacing to RunStory, which calls
 * PlayerCompleteStory for each step and Finale at the end. The two meet in GameController's
 * storyDone: the last step sets it and RunStory checks it before each step.
 */
#include "characters/EndLevelStory.h"

#include "characters/Stories.h"
#include "core/GameController.h"
#include "level_objects/GoalDevices.h"
#include "services/Services.h"
#include "ui/SFXManager.h"
#include "ui/UIController.h"

void EndLevelStory::Update() {
    if (GameController::Instance()->isLevelComplete && !_isStoryPlayed) {
        _isStoryPlayed = true;
        StartSequence(RunStory(*this, delayTime));
    }
}

void EndLevelStory::PlayerCompleteStory() {
    if (_index < static_cast<int>(objToDisplay.size())) {
        // An empty slot still uses up a step. With three objects, the third call shows the last
        // one and sets storyDone.
        if (auto& o = objToDisplay[static_cast<size_t>(_index)]) o->SetActive(true);
        ++_index;
    }
    if (_index >= static_cast<int>(objToDisplay.size())) GameController::Instance()->storyDone = true;
}

void EndLevelStory::Finale() {
    UIController::Instance()->ShowNextLevelButton();
    if (ConnectCheck* c = ConnectCheck::Instance()) c->CheckInternet();
    SFXManager* sfx = SFXManager::Instance();
    if (sfx->soundTrackAudioSouce) sfx->soundTrackAudioSouce->volume = 0.1f;
    sfx->PlayOneTime(sfx->stingerWin);
    sfx->PlayOneTime(sfx->cheering);
}

LR_REGISTER(EndLevelStory, f("objToDisplay", &EndLevelStory::objToDisplay);
            f("delayTime", &EndLevelStory::delayTime); f("moveToPlayerObj", &EndLevelStory::moveToPlayerObj);
            f("coolDown", &EndLevelStory::coolDown);)
