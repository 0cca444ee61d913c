// The persisted player record: the publisher SDK's generic `Quorlan::PlayerData`
// and the game's `UserData` derived from it, plus the SDK's small settings
// record and its configuration asset.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quorlan {

// A string array as the file holds it: the array itself may be missing, and
// so may each element.
using NullableStringArray = std::optional<std::vector<std::optional<std::string>>>;
using NullableIntArray = std::optional<std::vector<int32_t>>;

class PlayerData {
  public:
    PlayerData();
    virtual ~PlayerData() = default;
    PlayerData(const PlayerData&) = default;
    PlayerData& operator=(const PlayerData&) = default;

    std::string _playerId;
    int32_t _currentSkinId;
    int32_t _currentWalkingId;
    int32_t _currentRunningId;
    int32_t _currentCoin;
    int32_t _currentDiamond;
    std::string userName;
    bool isGuest;
    float _musicVolumeSettings;
    float _soundFXVolumeSettings;
    int32_t _qualitySettingsIndex;
    int32_t _joystickSettings;
    bool _isNotificationOn;
    bool _isLiked;
    bool _isRated;
    int32_t _highTravel;
    int32_t _hightCoinEarned;
    int32_t _highDiamondEarned;
    NullableIntArray _purchasedWalkingAnims;
    NullableIntArray _purchasedRunningAnims;
    NullableIntArray _purchasedCharacterSkin;

    virtual std::string ToString() const;

    // String fields that are null in the save file, as .NET keeps them (a
    // field the file lacks is null too). A marked field that is still empty
    // is written back as null, so the SDK's fields survive a load and a save
    // unchanged; any other value is written as it is.
    enum NullString : uint8_t { kNullPlayerId = 1, kNullUserName = 2, kNullSkinInUse = 4 };
    uint8_t nullStrings = 0;
    bool IsNullString(NullString which, const std::string& value) const {
        return (nullStrings & which) != 0 && value.empty();
    }

    // Every field zero, false, null or missing: what a load starts from
    // before the file's members are applied (loading runs no constructor).
    struct Zeroed {};
    explicit PlayerData(Zeroed);

    bool operator==(const PlayerData&) const = default;
};

class QuorGameConfig {
  public:
    QuorGameConfig();
    QuorGameConfig(const QuorGameConfig& other) = default;
    QuorGameConfig& operator=(const QuorGameConfig&) = default;

    std::string notificationTitle;
    std::string notificationDesc;
    bool isInternetConnectionRequired;

    bool operator==(const QuorGameConfig&) const = default;
};

// The configuration asset "QuorGameConfig" (data/resources/QuorGameConfig.json).
struct QuorGameConfigSO {
    std::string notificationTitle;
    std::string notificationDesc;
    bool isInternetConnectionRequired = false;
    std::string SDKVersion;

    // Loads the asset of that resource name from the asset folder
    // ("resources/<name>.json"); none when it is missing or malformed.
    static std::optional<QuorGameConfigSO> Load(std::string_view resourceName = "QuorGameConfig");
    static std::optional<QuorGameConfigSO> LoadFile(const std::string& path);
};

}  // namespace Quorlan

class UserData : public Quorlan::PlayerData {
  public:
    UserData();
    explicit UserData(Zeroed);

    int32_t Money;
    Quorlan::NullableStringArray UnlockSkins;
    Quorlan::NullableStringArray BuyableSkins;
    std::string SkinInUse;
    float CurrentUnlockProgress;
    Quorlan::NullableStringArray LastProgressSkin;

    bool HasSkin(std::string_view skinID) const;
    bool CanBuySkin(std::string_view skinID) const;
    bool HasShowProgressSkin(std::string_view skinID) const;
    // Fills missing arrays with their defaults: UnlockSkins {"1"},
    // LastProgressSkin {"1"}, BuyableSkins {""}.
    void CheckNullableObject();

    bool operator==(const UserData&) const = default;
};
