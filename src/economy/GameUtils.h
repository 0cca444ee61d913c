// The publisher SDK's save-file routines (`Quorlan::GameUtils`) and the
// game's own loader (`QuorlanCustom::GameUtilsCustom`).
//
// Saving serialises on the caller's thread and hands the bytes to a
// background SaveWriter; the file is replaced atomically, so a kill never
// leaves it broken. Loading never fails the game: a damaged save file is
// moved aside as "player.quorlan.bad" (earlier ones become .bad.1 ... .bad.4)
// and a fresh record is used. A save file that exists but cannot be read
// (permissions, a device error, a directory in its place) is never moved
// nor overwritten: the game plays on without saving.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "economy/PlayerData.h"

namespace Quorlan {

enum class PopupType : int;

class GameUtils {
  public:
    static constexpr const char* PLAYER_DATA = "/player.quorlan";
    static constexpr const char* QUOR_SETTINGS = "/settings.quorlan";
    static constexpr const char* BAD_SUFFIX = ".bad";

    static std::string PlayerDataPath();
    static std::string SettingsPath();

    template <class T>
    static std::vector<T> AddItemToArray(const std::vector<T>& array, std::type_identity_t<T> item) {
        std::vector<T> out;
        out.reserve(array.size() + 1);
        out.insert(out.end(), array.begin(), array.end());
        out.push_back(std::move(item));
        return out;
    }
    // A missing array counts as empty here.
    template <class T>
    static std::vector<T> AddItemToArray(const std::optional<std::vector<T>>& array,
                                         std::type_identity_t<T> item) {
        return AddItemToArray(array ? *array : std::vector<T>{}, std::move(item));
    }

    // Queues the record for writing to the save file and returns at once.
    // A write that failed earlier is reported here as an error line.
    static void SavePlayerData(const PlayerData& data);
    // Blocks until the last saved record is on disk. Throws std::runtime_error
    // when that write failed (the game keeps its live record regardless).
    static void FlushPlayerData();
    // Waits as FlushPlayerData does; false when the last write failed.
    static bool WaitForPlayerData();
    // Why saves to the current save file are refused (its file could not be
    // read at load, or was damaged and could not be moved aside); none while
    // saving works.
    static std::optional<std::string> SavingBlocked();
    static void UnblockSaving();
    // Why the save file exists but cannot be read (the start-up checks this
    // before play); none when it is missing, readable or merely damaged.
    static std::optional<std::string> PlayerFileReadError();
    // The SDK's loader: the record in the save file (a UserData when the file
    // holds one), or a fresh PlayerData when there is no file. Throws
    // std::runtime_error / platform::nrbf::FormatError on an unreadable file.
    static std::unique_ptr<PlayerData> LoadPlayerData();

    static void SaveSDKSettings(const QuorGameConfig& config);
    static QuorGameConfig LoadSDKSettings();

    // The file content of a record; `library` is the library display name.
    static std::string SerializePlayerData(const PlayerData& data,
                                           std::string_view library = DefaultLibrary());
    static std::string SerializeSDKSettings(const QuorGameConfig& config,
                                            std::string_view library = DefaultLibrary());
    // Throws platform::nrbf::FormatError when the bytes are not such a record.
    // `unmatched`, when given, receives the members the record has that are
    // not the class's and those it lacks ("" when every member matched).
    static std::unique_ptr<PlayerData> DeserializePlayerData(std::string_view bytes,
                                                             std::string* unmatched = nullptr);
    static UserData DeserializeUserData(std::string_view bytes, std::string* unmatched = nullptr);
    static QuorGameConfig DeserializeSDKSettings(std::string_view bytes);

    static const std::string& DefaultLibrary();

    // The publisher services (services/quorlan/GameUtilsServices.cpp).
    // Spawns the dialog template and shows its popup of `type`.
    static void ShowDialog(PopupType type);
    // The store page of the game itself (the argument is not used).
    static void OpenAppStoreGame(const std::string& gameId);
    // Runs `function` once after `delayTime` seconds, on a host that outlives scenes.
    static void ExcuteFunction(std::function<void()> function, float delayTime);
    // "ReachableInternet" or "NoInternet".
    static std::string GetRuntimeInternetStatus();
};

}  // namespace Quorlan

namespace QuorlanCustom {

class GameUtilsCustom {
  public:
    // The game's loader, called once at start-up. Always yields a record:
    // the saved one, a fresh one when there is no file, or a fresh one when
    // the file is damaged (that file is moved aside first), or when it
    // cannot be read (then nothing is saved: SavingBlocked). Missing
    // arrays are filled by CheckNullableObject.
    static UserData LoadPlayerData();
};

}  // namespace QuorlanCustom
