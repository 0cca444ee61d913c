#include "ui/SFXManager.h"

#include "platform/Log.h"

void SFXManager::OnStart() {
    // The effects source is always the one on this object.
    audioSource = gameObject->GetComponent<platform::AudioSource>();
    if (!audioSource) audioSource = gameObject->AddComponent<platform::AudioSource>();
}

void SFXManager::PlayOneTime(const AudioClipRef& clip) {
    playedLog.push_back(clip.name);
    if (!audioSource) audioSource = gameObject->GetComponent<platform::AudioSource>();
    if (audioSource) audioSource->PlayOneShot(clip.name);
}

LR_REGISTER(SFXManager, f("UIClick", &SFXManager::UIClick); f("pickUp", &SFXManager::pickUp);
            f("collectItem", &SFXManager::collectItem); f("playerDeath", &SFXManager::playerDeath);
            f("tick", &SFXManager::tick); f("tack", &SFXManager::tack); f("stingerWin", &SFXManager::stingerWin);
            f("cheering", &SFXManager::cheering); f("femaleOuch", &SFXManager::femaleOuch);
            f("electricSpark", &SFXManager::electricSpark); f("explosion", &SFXManager::explosion);
            f("warning", &SFXManager::warning); f("switchSound", &SFXManager::switchSound);
            f("scanMachine", &SFXManager::scanMachine); f("tiviNoise", &SFXManager::tiviNoise);
            f("laze", &SFXManager::laze); f("accept", &SFXManager::accept); f("unlock", &SFXManager::unlock);
            f("collectCoin", &SFXManager::collectCoin); f("buySuccessful", &SFXManager::buySuccessful);
            f("collectEndLevelCoin", &SFXManager::collectEndLevelCoin); f("pinBlocked", &SFXManager::pinBlocked);
            f("dailyReward", &SFXManager::dailyReward); f("spinTick", &SFXManager::spinTick);
            f("itemDailyScale", &SFXManager::itemDailyScale);
            f("unlockNewSkinPopup", &SFXManager::unlockNewSkinPopup); f("openDoor", &SFXManager::openDoor);
            f("monsterLaugh", &SFXManager::monsterLaugh); f("monsterHit", &SFXManager::monsterHit);
            f("pinMove", &SFXManager::pinMove);
            f("soundTrackAudioSouce", &SFXManager::soundTrackAudioSouce); f("audioSource", &SFXManager::audioSource);)
