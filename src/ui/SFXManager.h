// The game's sound singleton: the music and effects sources, every effect
// clip, and the "Sound" / "Music" switches of the settings panel.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/scene/Singleton.h"
#include "platform/templates/Registry.h"
#include "platform/ui/Slider.h"

// A clip chosen in the scene data by its sound name (data/sounds/<name>.json).
struct AudioClipRef {
    std::string name;
    bool operator==(const AudioClipRef&) const = default;
};

template <>
struct platform::FieldReader<AudioClipRef> {
    static void Read(const nlohmann::json& j, AudioClipRef& out, LoadContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected a sound name");
        out.name = j.get<std::string>();
    }
};

class SFXManager : public platform::Singleton<SFXManager> {
    LR_COMPONENT(SFXManager)
  public:
    // Preference keys of the two switches (int, 1 on, 0 off; absent counts as on).
    static constexpr const char* kSoundKey = "Sound";
    static constexpr const char* kMusicKey = "Music";

    AudioClipRef failHit{"failHit"};  // the moment a level is lost (FailureMoment)
    AudioClipRef UIClick, pickUp, collectItem, playerDeath, tick, tack, stingerWin, cheering, femaleOuch,
        electricSpark, explosion, warning, switchSound, scanMachine, tiviNoise, laze, accept, unlock,
        collectCoin, buySuccessful, collectEndLevelCoin, pinBlocked, dailyReward, spinTick, itemDailyScale,
        unlockNewSkinPopup;
    std::vector<AudioClipRef> openDoor, monsterLaugh, monsterHit, pinMove;

    platform::Ref<platform::AudioSource>
        soundTrackAudioSouce;                          // music: clip, loop and start come from the scene
    platform::Ref<platform::AudioSource> audioSource;  // effects: the source on this object

    // The switch states: 1 on, 0 off.
    int soundSliderValue = 1;
    int musicSliderValue = 1;

    void OnStart() override;

    // One-shot on the effects source; an empty clip plays nothing.
    void PlayOneTime(const AudioClipRef& clip);
    // Plays `clip` only while the effects source is silent.
    void PlayUntilEnd(const AudioClipRef& clip);
    // One clip of the set, chosen uniformly at random; an empty set plays nothing.
    void PlayDoorOpen() { PlayRandom(openDoor); }
    void PlayMonsterLaugh() { PlayRandom(monsterLaugh); }
    void PlayMonsterHit() { PlayRandom(monsterHit); }
    void PlayPinMove() { PlayRandom(pinMove); }
    void PlayCollectCoin() { PlayOneTime(collectCoin); }
    void PlayElectricSpark() { PlayOneTime(electricSpark); }
    void PlayDailyReward() { PlayOneTime(dailyReward); }
    void PlayItemDailyScale() { PlayOneTime(itemDailyScale); }
    void PlayUIClick() { PlayOneTime(UIClick); }
    void PlayDailySpin() { PlayOneTime(spinTick); }
    void PlayCollectEndLevelCoin() { PlayOneTime(collectEndLevelCoin); }
    void PlayUnlockNewSkinPopup() { PlayOneTime(unlockNewSkinPopup); }

    // The settings panel's switches: flip, mute or unmute, store the key.
    void TurnOnAndOffSound();
    void TurnOffSoundTrack();

    platform::Slider* SoundSlider() const { return soundSilder.Get(); }
    platform::Slider* MusicSlider() const { return musicSlider.Get(); }

    // The clips played most recently, oldest first (tests read it). It keeps
    // at most kPlayedLogLimit entries: past that the older half is dropped.
    std::vector<std::string> playedLog;
    static constexpr size_t kPlayedLogLimit = 1024;

    // The scene fields, the private sliders included.
    static void DescribeFields(platform::FieldList<SFXManager>& f);

  private:
    platform::AudioSource* Effects();
    void PlayRandom(const std::vector<AudioClipRef>& clips);
    static void Toggle(int& value, platform::Slider* slider, platform::AudioSource* source, const char* key);

    platform::Ref<platform::Slider> soundSilder;
    platform::Ref<platform::Slider> musicSlider;
};
