// The kill test's worker (scripts/kill-test): saves the player record and the
// preferences without pause through the game's own save paths, and checks a
// data directory the way the game loads it.
//
//   longreach_save_soak run DIR    saves for ever; after each durable save
//                                  prints "durable MONEY PREF" on stdout
//   longreach_save_soak check DIR  loads as the game does and prints
//                                  "money MONEY pref PREF"; exits 1 when a
//                                  file had to be moved aside or a temp file
//                                  is left after the load
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "economy/GameUtils.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace {

constexpr const char* kKey = "Kill Test";

int Usage() {
    std::fprintf(stderr, "usage: longreach_save_soak run|check DIR\n");
    return 64;
}

// Anything in the folder that is not one of the game's own files.
std::string Strays(const std::string& dir) {
    std::string found;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name != "player.quorlan" && name != "prefs.json" && name != "longreach.lock") found += " " + name;
    }
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Usage();
    const std::string mode = argv[1];
    platform::Log::SetQuiet(true);
    platform::Files::SetDataDir(argv[2]);
    std::string why;
    if (!platform::Files::LockDataDir(&why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 2;
    }
    UserData record = QuorlanCustom::GameUtilsCustom::LoadPlayerData();
    platform::Prefs::Load();
    int pref = platform::Prefs::GetInt(kKey, 0);
    if (mode == "check") {
        std::printf("money %d pref %d\n", record.Money, pref);
        std::string strays = Strays(argv[2]);
        if (!strays.empty()) {
            std::fprintf(stderr, "left in the data directory after a load:%s\n", strays.c_str());
            return 1;
        }
        return 0;
    }
    if (mode != "run") return Usage();
    for (int i = std::max(record.Money, pref) + 1;; ++i) {
        record.Money = i;
        record.UnlockSkins = Quorlan::GameUtils::AddItemToArray(record.UnlockSkins, std::to_string(i));
        if (record.UnlockSkins->size() > 40) record.UnlockSkins->resize(1);
        Quorlan::GameUtils::SavePlayerData(record);
        platform::Prefs::SetInt(kKey, i);
        if (!platform::Prefs::Save()) return 3;
        if (i % 5 == 0) {
            Quorlan::GameUtils::FlushPlayerData();
            std::printf("durable %d %d\n", i, i);
            std::fflush(stdout);
        }
    }
}
