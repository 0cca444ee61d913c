// The game's sound singleton: the music and effects sources, every effect
// clip, and the "Sound" / "Music" switches.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/scene/Singleton.h"
#include "platform/templates/Registry.h"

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
    AudioClipRef UIClick, pickUp, collectItem, playerDeath, tick, tack, stingerWin, cheering, femaleOuch,
        electricSpark, explosion, warning, switchSound, scanMachine, tiviNoise, laze, accept, unlock, collectCoin,
        buySuccessful, collectEndLevelCoin, pinBlocked, dailyReward, spinTick, itemDailyScale, unlockNewSkinPopup;
    std::vector<AudioClipRef> openDoor, monsterLaugh, monsterHit, pinMove;

    platform::Ref<platform::AudioSource> soundTrackAudioSouce;
    platform::Ref<platform::AudioSource> audioSource;

    void OnStart() override;
    void PlayOneTime(const AudioClipRef& clip);
    void PlayUIClick() { PlayOneTime(UIClick); }
    void PlayCollectEndLevelCoin() { PlayOneTime(collectEndLevelCoin); }

    // Every clip played since the scene started (tests and the report read it).
    std::vector<std::string> playedLog;
};
