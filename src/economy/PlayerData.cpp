/*
 * Builds player records, loads the settings asset and answers skin queries. The default
 * constructors give a new player's starting values, while the Zeroed ones give a blank record for
 * a loader to fill. After such a load the UserData arrays may still be missing, and the queries
 * answer false for them until CheckNullableObject puts the defaults in.
 */
#include "economy/PlayerData.h"

#include "platform/Files.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"

namespace Quorlan {

// The three current ids also stand in the purchased lists (skin 1207, walking 1, running 2), so a
// new player owns what is in use. Change an id and its list together.
PlayerData::PlayerData()
    : _playerId("guest-01"),
      _currentSkinId(1207),
      _currentWalkingId(1),
      _currentRunningId(2),
      _currentCoin(0),
      _currentDiamond(0),
      userName(""),
      isGuest(true),
      _musicVolumeSettings(1.0f),
      _soundFXVolumeSettings(1.0f),
      _qualitySettingsIndex(2),
      _joystickSettings(1),
      _isNotificationOn(true),
      _isLiked(false),
      _isRated(false),
      _highTravel(0),
      _hightCoinEarned(0),
      _highDiamondEarned(0),
      _purchasedWalkingAnims(std::vector<int32_t>{1}),
      _purchasedRunningAnims(std::vector<int32_t>{2}),
      _purchasedCharacterSkin(std::vector<int32_t>{1207}) {}

// The strings and arrays are left out of this list on purpose of their types: strings start empty
// and the optional arrays start missing.
PlayerData::PlayerData(Zeroed)
    : _currentSkinId(0),
      _currentWalkingId(0),
      _currentRunningId(0),
      _currentCoin(0),
      _currentDiamond(0),
      isGuest(false),
      _musicVolumeSettings(0),
      _soundFXVolumeSettings(0),
      _qualitySettingsIndex(0),
      _joystickSettings(0),
      _isNotificationOn(false),
      _isLiked(false),
      _isRated(false),
      _highTravel(0),
      _hightCoinEarned(0),
      _highDiamondEarned(0) {
    // All three bits are set (1 | 2 | 4 = 7), so IsNullString is true for each string while it is
    // empty. A non-empty value overrides its bit, but an empty one that is not null needs the bit
    // cleared.
    nullStrings = kNullPlayerId | kNullUserName | kNullSkinInUse;
}

std::string PlayerData::ToString() const {
    return "player id: " + _playerId + "\nPlayer current skin ID: " + std::to_string(_currentSkinId);
}

QuorGameConfig::QuorGameConfig()
    : notificationTitle("We miss you, hero"),
      notificationDesc("Come back and fight!!"),
      isInternetConnectionRequired(false) {}

std::optional<QuorGameConfigSO> QuorGameConfigSO::Load(std::string_view resourceName) {
    return LoadFile(platform::Files::AssetPath("resources/" + std::string(resourceName) + ".json"));
}

std::optional<QuorGameConfigSO> QuorGameConfigSO::LoadFile(const std::string& path) {
    auto text = platform::Files::ReadAll(path, platform::FileLimit::kSmallData);
    // A file that yields no text returns without a log line here; malformed content is warned
    // about below.
    if (!text) return std::nullopt;
    try {
        const auto doc = platform::JsonReader::Parse(*text, path);
        platform::JsonReader j(doc, path);
        j.RequireObject();
        QuorGameConfigSO so;
        so.notificationTitle = j.String("notificationTitle", "");
        so.notificationDesc = j.String("notificationDesc", "");
        so.isInternetConnectionRequired = j.Bool("isInternetConnectionRequired", false);
        so.SDKVersion = j.String("SDKVersion", "");
        return so;
    } catch (const platform::DataError& e) {
        // Only DataError turns into nullopt; other exceptions pass to the caller.
        platform::Log::Warning(std::string("Configuration asset is malformed: ") + e.what());
        return std::nullopt;
    }
}

}  // namespace Quorlan

namespace {
// Exact match that skips null elements: in {"1", null, "7"}, "7" is found and "2" is not.
bool Contains(const Quorlan::NullableStringArray& array, std::string_view id) {
    if (!array) return false;
    for (const auto& e : *array)
        if (e && *e == id) return true;
    return false;
}
}  // namespace

// Own fields first, then the base's, as the record is constructed.
UserData::UserData()
    : Money(0),
      UnlockSkins(std::vector<std::optional<std::string>>{"1"}),
      BuyableSkins(std::vector<std::optional<std::string>>{""}),
      SkinInUse("1"),
      CurrentUnlockProgress(0),
      LastProgressSkin(std::vector<std::optional<std::string>>{"1"}) {}

// The arrays stay missing rather than empty, which is how CheckNullableObject knows to fill them.
UserData::UserData(Zeroed z) : PlayerData(z), Money(0), CurrentUnlockProgress(0) {}

bool UserData::HasSkin(std::string_view skinID) const {
    return Contains(UnlockSkins, skinID);
}
bool UserData::CanBuySkin(std::string_view skinID) const {
    return Contains(BuyableSkins, skinID);
}
bool UserData::HasShowProgressSkin(std::string_view skinID) const {
    return Contains(LastProgressSkin, skinID);
}

// An array that is present but empty is kept, so repeated calls change nothing more.
void UserData::CheckNullableObject() {
    if (!UnlockSkins) UnlockSkins = std::vector<std::optional<std::string>>{"1"};
    if (!LastProgressSkin) LastProgressSkin = std::vector<std::optional<std::string>>{"1"};
    if (!BuyableSkins) BuyableSkins = std::vector<std::optional<std::string>>{""};
}
