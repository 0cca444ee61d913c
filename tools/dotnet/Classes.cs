// The player record exactly as the game's C# build declares it, so that the
// platform's own BinaryFormatter can write and read our save files.
// Build as a library whose simple name is the save files' library name
// (LONGREACH_LIBRARY_NAME, "Longreach" by default):
//   mcs -target:library -out:Longreach.dll Classes.cs
using System;

namespace Quorlan
{
    [Serializable]
    public class PlayerData
    {
        public string _playerId;
        public int _currentSkinId;
        public int _currentWalkingId;
        public int _currentRunningId;
        public int _currentCoin;
        public int _currentDiamond;
        public string userName;
        public bool isGuest;
        public float _musicVolumeSettings;
        public float _soundFXVolumeSettings;
        public int _qualitySettingsIndex;
        public int _joystickSettings;
        public bool _isNotificationOn;
        public bool _isLiked;
        public bool _isRated;
        public int _highTravel;
        public int _hightCoinEarned;
        public int _highDiamondEarned;
        public int[] _purchasedWalkingAnims;
        public int[] _purchasedRunningAnims;
        public int[] _purchasedCharacterSkin;

        public PlayerData()
        {
            _playerId = "guest-01";
            _currentSkinId = 1207;
            _currentWalkingId = 1;
            _currentRunningId = 2;
            _currentCoin = 0;
            _currentDiamond = 0;
            userName = "";
            isGuest = true;
            _musicVolumeSettings = 1.0f;
            _soundFXVolumeSettings = 1.0f;
            _qualitySettingsIndex = 2;
            _joystickSettings = 1;
            _isNotificationOn = true;
            _isLiked = false;
            _isRated = false;
            _highTravel = 0;
            _hightCoinEarned = 0;
            _highDiamondEarned = 0;
            _purchasedWalkingAnims = new int[] { 1 };
            _purchasedRunningAnims = new int[] { 2 };
            _purchasedCharacterSkin = new int[] { 1207 };
        }

        public override string ToString()
        {
            return "player id: " + _playerId + "\nPlayer current skin ID: " + _currentSkinId;
        }
    }
}

// Field initialisers run before the base constructor, so a fresh record sets
// its own fields first and then the PlayerData ones.
[Serializable]
public class UserData : Quorlan.PlayerData
{
    public int Money = 0;
    public string[] UnlockSkins = new string[] { "1" };
    public string[] BuyableSkins = new string[] { "" };
    public string SkinInUse = "1";
    public float CurrentUnlockProgress = 0f;
    public string[] LastProgressSkin = new string[] { "1" };
}
