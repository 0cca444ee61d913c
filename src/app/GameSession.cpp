#include "app/GameSession.h"

#include <nlohmann/json.hpp>

#include "core/GameController.h"
#include "core/LevelController.h"
#include "economy/GameManager.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/scene/Engine.h"
#include "platform/templates/Template.h"
#include "ui/UIController.h"

namespace app {

std::optional<std::string> GameSession::Start(const Options& options) {
    try {
        auto scene = platform::Template::Load("scenes/SampleScene");
        platform::InstantiateAll(*scene);
    } catch (const platform::TemplateError& e) {
        return std::string("bad data file: ") + e.what();
    }
    LevelController* level = LevelController::Instance();
    if (options.chapter) {
        int count = static_cast<int>(level->chapters.size());
        if (*options.chapter < 0 || *options.chapter >= count) {
            std::string past = " is past the last chapter (there are " + std::to_string(count) + ")";
            if (options.chapterFromReplay)
                return "the replay " + options.replayFile + " plays chapter " +
                       std::to_string(*options.chapter) + ", which" + past;
            return "--chapter " + std::to_string(*options.chapter) + past;
        }
        // Played without moving the player's stored position.
        level->HoldPosition(*options.chapter);
    }
    GameManager* gm = nullptr;
    if (options.addMoney) {
        gm = GameManager::Instance();
        if (!gm) return std::string("the game scene has no GameManager to credit --add-money");
        const int64_t balance = static_cast<int64_t>(gm->UserData.Money) + *options.addMoney;
        if (balance < 0)
            return "--add-money " + std::to_string(*options.addMoney) +
                   " would leave a negative balance (the player has " + std::to_string(gm->UserData.Money) +
                   " coins)";
    }
    level->StartPlay();
    if (gm) gm->AddMoney(*options.addMoney);
    return std::nullopt;
}

void GameSession::BeforeFrame(int) {}
void GameSession::AfterFrame(int) {
    ++framesRun;
}

nlohmann::json GameSession::BuildReport() const {
    nlohmann::json r;
    GameController* g = GameController::Instance();
    for (const auto& flag : GameController::Flags()) r[flag.name] = g->*flag.member;
    LevelController* l = LevelController::Instance();
    r["nextChap"] = l->nextChap;
    r["realChap"] = l->realChap;
    r["coinInLevel"] = l->CoinInLevel;
    if (GameManager* gm = GameManager::Instance()) {
        const UserData& u = gm->UserData;
        auto strings = [](const Quorlan::NullableStringArray& a) {
            nlohmann::json out = nlohmann::json::array();
            if (a)
                for (const auto& e : *a) out.push_back(e ? nlohmann::json(*e) : nlohmann::json());
            return out;
        };
        r["money"] = u.Money;
        r["skinInUse"] = u.SkinInUse;
        r["unlockSkins"] = strings(u.UnlockSkins);
        r["buyableSkins"] = strings(u.BuyableSkins);
        r["currentUnlockProgress"] = u.CurrentUnlockProgress;
    }
    UIController* ui = UIController::Instance();
    r["levelText"] = ui->levelText ? ui->levelText->text : std::string();
    r["frames"] = framesRun;
    if (!expect.empty()) {
        bool met = expect == "complete" ? (g->isLevelComplete && !g->isRestartLevel)
                   : expect == "failed" ? (g->isRestartLevel && !g->isLevelComplete)
                                        : (!g->isLevelComplete && !g->isRestartLevel && !g->isLevelFalse);
        r["expect"] = expect;
        r["expectMet"] = met;
    }
    return r;
}

int GameSession::Finish(const Options& options) {
    if (options.reportFile.empty()) return 0;
    std::string error;
    if (!platform::Files::WriteAtomic(options.reportFile, BuildReport().dump(2) + "\n", &error)) {
        platform::Log::Error("The report could not be written: " + error);
        return 2;
    }
    return 0;
}

}  // namespace app
