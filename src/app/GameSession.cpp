#include "app/GameSession.h"

#include <nlohmann/json.hpp>

#include "arm/PlayerController.h"
#include "characters/Stories.h"
#include "core/GameController.h"
#include "core/LevelController.h"
#include "economy/GameManager.h"
#include "economy/GameUtils.h"
#include "economy/Journey.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Screen.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/templates/SceneManager.h"
#include "platform/templates/Template.h"
#include "rewards/DailySpin.h"
#include "rewards/ShopController.h"
#include "rewards/SpinBonusController.h"
#include "services/quorlan/Popups.h"
#include "ui/Accessibility.h"
#include "ui/JourneyMap.h"
#include "ui/SplashController.h"
#include "ui/UIController.h"

namespace app {
namespace {

// Searches the running engine's scene on every call, so no pointer is held across a scene switch.
// The result is null when the scene has no T, and callers test for that.
template <class T>
T* Find() {
    return platform::Engine::Current().GetScene().FindFirst<T>();
}

bool Shown(const platform::Ref<platform::GameObject>& o) {
    return o && o->ActiveInHierarchy();
}

// The sum is made in 64 bits so that a large negative amount cannot wrap around. With 30 coins,
// -30 leaves 0 and passes, while -50 gives -20 and returns the error text.
std::optional<std::string> CheckCredit(const GameManager& gm, int amount) {
    const int64_t balance = static_cast<int64_t>(gm.UserData.Money) + amount;
    if (balance < 0)
        return "--add-money " + std::to_string(amount) + " would leave a negative balance (the player has " +
               std::to_string(gm.UserData.Money) + " coins)";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> GameSession::Start(const Options& options) {
    Accessibility::Apply();  // the stored looks from the first frame on
    try {
        // The publisher SDK's dialogs are spawned during play: their template is checked now.
        platform::Template::Load("resources/UIs/UICanvas");
        if (!options.chapter) {
            // The whole game: the splash loads the record and opens the game scene.
            platform::SceneManager::SwitchNow(kFirstScene);
            if (!options.addMoney) return std::nullopt;
            // A credit asked for on the command line needs the record now:
            // it is loaded here, and the splash keeps it.
            GameManager* gm = GameManager::Instance();
            if (!gm) return std::string("the splash has no GameManager to credit --add-money");
            if (!gm->HasUserData()) gm->SetUserData(QuorlanCustom::GameUtilsCustom::LoadPlayerData());
            if (auto err = CheckCredit(*gm, *options.addMoney)) return err;
            gm->AddMoney(*options.addMoney);
            return std::nullopt;
        }
        // Straight into a chapter: what the splash would have made and loaded comes first.
        platform::InstantiateAll(*platform::Template::Load("templates/persistent"));
        if (GameManager* gm = GameManager::Instance(); gm && !gm->HasUserData())
            gm->SetUserData(QuorlanCustom::GameUtilsCustom::LoadPlayerData());
        platform::SceneManager::SwitchNow("SampleScene");
    } catch (const platform::TemplateError& e) {
        return std::string("bad data file: ") + e.what();
    }
    LevelController* level = Find<LevelController>();
    if (!level) return std::string("the game scene has no LevelController");
    const int count = static_cast<int>(level->chapters.size());
    const std::string from = options.chapterFromReplay
                                 ? "the replay " + options.replayFile + " plays chapter "
                                 : std::string("--chapter ");
    int index = options.chapter->index;
    if (!options.chapter->name.empty()) {
        index = level->ChapterIndex(options.chapter->name);
        if (index < 0)
            return from + options.chapter->Describe() + ", which the game scene does not list (no chapters/" +
                   options.chapter->name + " among its " + std::to_string(count) + " chapters)";
    } else if (index < 0 || index >= count) {
        std::string past = " is past the last chapter (there are " + std::to_string(count) + ")";
        if (options.chapterFromReplay) return from + std::to_string(index) + ", which" + past;
        return from + std::to_string(index) + past;
    }
    // Played without moving the player's stored position.
    level->HoldPosition(index);
    GameManager* gm = nullptr;
    if (options.addMoney) {
        gm = GameManager::Instance();
        if (!gm) return std::string("the game scene has no GameManager to credit --add-money");
        if (auto err = CheckCredit(*gm, *options.addMoney)) return err;
    }
    level->StartPlay();
    if (level->chapterErrors > 0) return "bad data file: " + level->lastChapterError;
    if (gm) gm->AddMoney(*options.addMoney);
    return std::nullopt;
}

void GameSession::BeforeFrame(int) {}
void GameSession::AfterFrame(int) {
    ++framesRun;
}

std::string GameSession::Screen() {
    if (Find<SplashController>()) return "splash";
    UIController* ui = Find<UIController>();
    if (!ui) return "none";
    // The opening story covers every screen while it shows.
    if (auto* intro = Find<OpenStory>(); intro && intro->gameObject->ActiveInHierarchy()) return "intro";
    // The skin popup shows over the complete screen or over home (the panel is then hidden).
    if (auto* bonus = platform::Engine::Current().GetScene().FindFirst<SpinBonusController>(true);
        bonus && Shown(bonus->NewSkinPopup))
        return "newSkinPopup";
    if (Shown(ui->m_GUI)) return "settings";
    if (auto* shop = Find<ShopController>(); shop && shop->IsOpen()) return "shop";
    if (ui->SpinDailyPopup && ui->SpinDailyPopup->gameObject->ActiveInHierarchy()) return "dailySpin";
    if (Shown(ui->completeLevelUI)) return "complete";
    if (Shown(ui->failLevelUI)) return "fail";
    if (auto* map = Find<JourneyMap>(); map && map->IsOpen()) return "map";
    if (Shown(ui->homeScreen)) return "home";
    return "level";
}

nlohmann::json GameSession::BuildReport() const {
    nlohmann::json r;
    r["screen"] = Screen();
    r["frames"] = framesRun;
    // The pointer and the hands: whether a finger holds the pointer, whether a
    // hand is being dragged; the strip the banner keeps at the bottom.
    r["pointerHeld"] = platform::Input::GetMouseButton(0);
    bool dragged = false;
    if (platform::Engine::HasCurrent())
        for (PlayerController* hand : platform::Engine::Current().GetScene().FindAll<PlayerController>())
            dragged = dragged || hand->isDraging;
    r["handDragged"] = dragged;
    r["bannerStripPixels"] = platform::Screen::bottomInset;
    GameController* g = Find<GameController>();
    if (g)
        for (const auto& flag : GameController::Flags()) r[flag.name] = g->*flag.member;
    if (LevelController* l = Find<LevelController>()) {
        r["nextChap"] = l->nextChap;
        r["realChap"] = l->realChap;
        r["chapterName"] = l->ChapterName(l->realChap);
        r["coinInLevel"] = l->CoinInLevel;
        r["openStoryPlayed"] = platform::Prefs::GetInt(OpenStory::kPlayedKey, 0);
        // The map's stars of each chapter, by chapter index, and whether the
        // chapter being played has shown its hint.
        const auto journey = Journey::All();
        nlohmann::json stars = nlohmann::json::array();
        for (int i = 0; i < static_cast<int>(l->chapters.size()); ++i) {
            auto it = journey.find(l->ChapterName(i));
            stars.push_back(it == journey.end() ? 0 : it->second.Stars());
        }
        r["stars"] = stars;
        r["hintShown"] = l->hintShown;
    }
    if (GameManager* gm = GameManager::Instance(); gm && gm->HasUserData()) {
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
    if (UIController* ui = Find<UIController>()) {
        r["levelText"] = ui->levelText ? ui->levelText->text : std::string();
        r["moneyText"] = ui->moneyText ? ui->moneyText->text : std::string();
    }
    // Each shop cell's caption by skin ("ACTIVE", "USE", a price, "FREE", "???").
    if (auto* shop = Find<ShopController>(); shop && !shop->ShopItems.empty()) {
        nlohmann::json cells = nlohmann::json::object();
        for (const auto& item : shop->ShopItems)
            if (item && item->m_btnBuyText) cells[item->m_currentData.SkinID] = item->m_btnBuyText->text;
        r["shopCells"] = cells;
    }
    // The free-spin timer and the wheel's last result.
    if (auto* daily = Find<DailySpinReward>()) {
        nlohmann::json d;
        d["canSpin"] = daily->CanSpin;
        d["secondsLeft"] = daily->CanSpin ? 0 : daily->countdownLeft;
        d["icon"] = daily->textCountdownIcon ? daily->textCountdownIcon->text : std::string();
        if (SpinDaily* wheel = daily->Wheel.Get()) {
            d["spinning"] = wheel->isSpinning;
            d["prizeWaiting"] = wheel->Busy() && !wheel->isSpinning;
            d["result"] = nullptr;
            if (wheel->lastResult >= 0 && wheel->lastResult < static_cast<int>(wheel->prize.size()))
                if (SpinDailyItem* item = wheel->prize[static_cast<size_t>(wheel->lastResult)].Get())
                    d["result"] = static_cast<int>(item->type);
        }
        r["dailySpin"] = d;
    }
    // The progress-skin meter as the complete screen shows it.
    if (auto* bonus = Find<SpinBonusController>()) {
        r["meter"] = bonus->imgProgressFill ? bonus->imgProgressFill->fillAmount * 100.0f : 0.0f;
        r["meterText"] = bonus->currentProcessText ? bonus->currentProcessText->text : std::string();
    }
    // The publisher SDK's dialogs open over the screen, by kind ("UPDATE", "RATE"...).
    nlohmann::json dialogs = nlohmann::json::array();
    for (auto* popup : platform::Engine::Current().GetScene().FindAll<Quorlan::PopupController>())
        dialogs.push_back(Quorlan::PopupTypeName(popup->m_Type));
    r["dialogs"] = dialogs;
    if (!expect.empty() && g) {
        bool met = expect == "complete" ? (g->isLevelComplete && !g->isRestartLevel)
                   : expect == "failed" ? (g->isRestartLevel && !g->isLevelComplete)
                                        : (!g->isLevelComplete && !g->isRestartLevel && !g->isLevelFalse);
        r["expect"] = expect;
        r["expectMet"] = met;
    }
    return r;
}

int GameSession::Finish(const Options& options) {
    // A chapter that could not be built during play is a data error of the run.
    LevelController* level = Find<LevelController>();
    const int code = level && level->chapterErrors > 0 ? 2 : 0;
    if (options.reportFile.empty()) return code;
    std::string error;
    if (!platform::Files::WriteAtomic(
            options.reportFile,
            BuildReport().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", &error)) {
        platform::Log::Error("The report could not be written: " + error);
        return 2;
    }
    return code;
}

}  // namespace app
