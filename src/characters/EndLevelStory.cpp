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
        StartSequence(Story());
    }
}

platform::Sequence EndLevelStory::Story() {
    co_await platform::Seconds(delayTime);
    if (objToDisplay.empty()) {
        co_await platform::Seconds(1.0f);
        co_await platform::Seconds(1.0f);
        // A story with nothing to show is finished too: the level's coins are
        // due, also when the player goes home from the complete screen.
        GameController::Instance()->storyDone = true;
        Finale();
        co_return;
    }
    for (;;) {
        if (GameController::Instance()->storyDone) {
            co_await platform::Seconds(1.0f);
            Finale();
            co_return;
        }
        if (StoryItemsHome(moveToPlayerObj)) PlayerCompleteStory();
        co_await platform::Seconds(coolDown);
    }
}

void EndLevelStory::PlayerCompleteStory() {
    if (_index < static_cast<int>(objToDisplay.size())) {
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
