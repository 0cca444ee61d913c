// A game scene built in code: the level blackboard, the chapter controller
// with `n` chapters, the interface and the managers the level flow calls.
#pragma once

#include "TestSupport.h"
#include "core/GameController.h"
#include "core/LevelController.h"
#include "economy/CoinManager.h"
#include "economy/GameManager.h"
#include "platform/templates/Template.h"
#include "services/AdsController.h"
#include "services/Services.h"
#include "services/quorlan/Popups.h"
#include "ui/SFXManager.h"
#include "ui/UIController.h"

// Base for tests of the level flow. SetUp does not build the scene: a test calls BuildScene
// itself, once, and may choose the number of chapters. After that it drives the objects through
// the pointers below and reads the results from the fakes and logs with the counting helpers.
class LevelFlowTest : public testing_support::EngineTest {
  protected:
    void BuildScene(int chapterCount = 10) {
        using namespace platform;
        game = GameController::Instance();
        sfx = SFXManager::Instance();
        GameObject* managers = scene().CreateObject("Managers");
        // Interstitials may show from the first frame, and one is loaded.
        platform::Settings::Override({{"ads", {{"interAdsInterval", 0}}}});
        // The interval override is in place before this component is created. The fake ad service
        // then finishes its init and reports one loaded interstitial, before the managers that use
        // ads are added.
        adsController = scene().CreateObject("AdsController")->AddComponent<AdsController>();
        fakes.ads->FinishInit();
        fakes.ads->LoadSucceeds(platform::AdFormat::Interstitial);
        ads = managers->AddComponent<AdsManager>();
        firebase = managers->AddComponent<FirebaseManager>();
        connect = managers->AddComponent<ConnectCheck>();
        gameManager = managers->AddComponent<GameManager>();
        // The interface gets bare objects carrying only the component that each field's type asks
        // for, enough for the flow to switch and write to them without the real layout.
        ui = UIController::Instance();
        auto* labelObj = scene().CreateObject("LevelText");
        ui->levelText = labelObj->AddComponent<Text>();
        ui->coinHolder = scene().CreateObject("CoinHolder");
        ui->homeScreen = scene().CreateObject("Home");
        ui->SettingBtn = scene().CreateObject("Settings");
        ui->nextLevelBtn = scene().CreateObject("Next")->AddComponent<Button>();
        ui->rewardBonusButton = scene().CreateObject("Bonus")->AddComponent<Button>();
        coins = ui->coinHolder->AddComponent<CoinManager>();

        GameObject* holder = scene().CreateObject("LevelHolder");
        holder->transform.SetLocalPosition({0, 1, 0});
        GameObject* lcObj = scene().CreateObject("LevelController", &holder->transform);
        lcObj->SetActive(false);  // fields first, then creation, as a template does
        level = lcObj->AddComponent<LevelController>();
        // Each chapter is a template with nothing but a name, numbered from 0, so the default ten
        // run from "Chapter0" to "Chapter9". A test can tell from the name which one is loaded.
        for (int i = 0; i < chapterCount; ++i)
            level->chapters.push_back(
                Template::FromJson("chapter" + std::to_string(i), {{"name", "Chapter" + std::to_string(i)}}));
        level->coinManager = coins;
        lcObj->SetActive(true);
    }
    // Empty while the controller has no current chapter, so a test can compare the name without a
    // null check.
    std::string ChapterName() const { return level->pre_chap ? level->pre_chap->name : std::string(); }
    // Interstitials shown so far.
    int InterstitialsShown() const {
        // The fake records shows of every format in one list. Each comparison adds 1 or 0, so
        // other formats are passed over.
        int n = 0;
        for (auto& s : fakes.ads->shows) n += s.format == platform::AdFormat::Interstitial;
        return n;
    }
    // Counts controllers and not types, so the same popup opened twice gives 2.
    int DialogsOpen(Quorlan::PopupType type) {
        int n = 0;
        for (auto* p : scene().FindAll<Quorlan::PopupController>(true)) n += p->m_Type == type;
        return n;
    }
    // The log covers everything played since it was last cleared, so the result is a running total
    // and not the plays of the last frame.
    int Played(const std::string& clip) const {
        return static_cast<int>(std::count(sfx->playedLog.begin(), sfx->playedLog.end(), clip));
    }

    // These are null until BuildScene has run. They do not own anything: the objects belong to the
    // scene and must not be used after it is gone.
    GameController* game = nullptr;
    LevelController* level = nullptr;
    UIController* ui = nullptr;
    SFXManager* sfx = nullptr;
    AdsManager* ads = nullptr;
    AdsController* adsController = nullptr;
    FirebaseManager* firebase = nullptr;
    ConnectCheck* connect = nullptr;
    GameManager* gameManager = nullptr;
    CoinManager* coins = nullptr;
};
