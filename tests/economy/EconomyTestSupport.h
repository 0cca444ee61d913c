// The game scene with a private data folder, and reading the save file back.
#pragma once

#include "../TestSupport.h"
#include "economy/GameManager.h"
#include "economy/GameUtils.h"
#include "platform/Prefs.h"
#include "platform/templates/Template.h"

namespace testing_support {

class GameSceneTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // What the splash owns, with the record loaded, then the game scene.
        platform::InstantiateAll(*platform::Template::Load("templates/persistent"));
        gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        gm->SetUserData(QuorlanCustom::GameUtilsCustom::LoadPlayerData());
        // A returning player's scene: the opening story was seen before.
        platform::Prefs::SetInt("Open Story Played", 1);
        platform::InstantiateAll(*platform::Template::Load("scenes/SampleScene"));
    }
    void TearDown() override {
        Quorlan::GameUtils::FlushPlayerData();
        EngineTest::TearDown();
    }
    // The record as the save file holds it now.
    UserData Saved() {
        Quorlan::GameUtils::FlushPlayerData();
        auto bytes = platform::Files::ReadAll(Quorlan::GameUtils::PlayerDataPath());
        if (!bytes) {
            ADD_FAILURE() << "no save file";
            return UserData();
        }
        return Quorlan::GameUtils::DeserializeUserData(*bytes);
    }
    bool SaveFileExists() {
        Quorlan::GameUtils::FlushPlayerData();
        return platform::Files::ReadAll(Quorlan::GameUtils::PlayerDataPath()).has_value();
    }

    // The ad network is up and a rewarded ad is loaded.
    void ReadyRewarded() {
        fakes.ads->FinishInit();
        fakes.ads->LoadSucceeds(platform::AdFormat::Rewarded);
    }

    GameManager* gm = nullptr;
};

}  // namespace testing_support
