/*
 * Plays the game's effects through one source and keeps the sound and music switches in step with
 * their sliders, sources and stored preferences. OnStart reads the preferences and applies them to
 * the sources. After that each switch goes through Toggle, and each effect goes through
 * PlayOneTime, which also logs it.
 */
#include "ui/SFXManager.h"

#include <algorithm>

#include "platform/Prefs.h"
#include "platform/Random.h"

namespace {

// A switch as its slider shows it: the stored value kept within 0..1.
int StartSwitch(const char* key, platform::Slider* slider) {
    int stored = platform::Prefs::GetInt(key, 1);
    // Without a slider to limit the value, a stored 5 becomes 1 and a stored -2 becomes 0.
    if (!slider) return std::clamp(stored, 0, 1);
    slider->SetValue(static_cast<float>(stored));
    // Read back from the slider, so the switch starts with the value the slider really holds.
    return static_cast<int>(slider->Value());
}

}  // namespace

void SFXManager::OnStart() {
    // The effects source is always the one on this object, whatever the scene says.
    audioSource = gameObject->GetComponent<platform::AudioSource>();
    if (!audioSource) audioSource = gameObject->AddComponent<platform::AudioSource>();

    soundSliderValue = StartSwitch(kSoundKey, soundSilder.Get());
    musicSliderValue = StartSwitch(kMusicKey, musicSlider.Get());
    // Only ever mutes: with the switch on, a mute set in the scene stays as it is.
    if (soundTrackAudioSouce && musicSliderValue <= 0) soundTrackAudioSouce->mute = true;
    if (soundSliderValue <= 0) audioSource->mute = true;
    if (soundTrackAudioSouce) soundTrackAudioSouce->ApplySettings();
    audioSource->ApplySettings();
}

// Finds the source on first use, so an effect can play before OnStart has run. The result may
// still be null, and callers check it.
platform::AudioSource* SFXManager::Effects() {
    if (!audioSource) audioSource = gameObject->GetComponent<platform::AudioSource>();
    return audioSource.Get();
}

void SFXManager::PlayOneTime(const AudioClipRef& clip) {
    // At 1024 entries the oldest 512 go at once, leaving 513 after the new one, so the costly
    // erase happens rarely.
    if (playedLog.size() >= kPlayedLogLimit)
        playedLog.erase(playedLog.begin(), playedLog.begin() + static_cast<long>(kPlayedLogLimit / 2));
    // Logged even when there is no source to play it.
    playedLog.push_back(clip.name);
    if (auto* source = Effects()) source->PlayOneShot(clip.name);
}

void SFXManager::PlayUntilEnd(const AudioClipRef& clip) {
    auto* source = Effects();
    // Anything playing on the shared effects source holds the clip back, not just the same clip.
    if (source && source->IsPlaying()) return;
    PlayOneTime(clip);
}

void SFXManager::PlayRandom(const std::vector<AudioClipRef>& clips) {
    if (clips.empty()) return;
    // Relies on Range leaving out its upper bound: three clips give an index from 0 to 2.
    PlayOneTime(clips[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(clips.size())))]);
}

// Shared by both switches. A missing slider or source is skipped, and the new state is still
// stored.
void SFXManager::Toggle(int& value, platform::Slider* slider, platform::AudioSource* source,
                        const char* key) {
    // Flips correctly only while value is 0 or 1.
    value = 1 - value;
    if (slider) slider->SetValue(static_cast<float>(value));
    if (source) {
        source->mute = value <= 0;
        source->ApplySettings();
    }
    platform::Prefs::SetInt(key, value > 0 ? 1 : 0);
}

void SFXManager::TurnOnAndOffSound() {
    Toggle(soundSliderValue, soundSilder.Get(), Effects(), kSoundKey);
}

// Despite its name it also turns the music back on, since it flips the switch.
void SFXManager::TurnOffSoundTrack() {
    Toggle(musicSliderValue, musicSlider.Get(), soundTrackAudioSouce.Get(), kMusicKey);
}

// Being a member, this can reach the private sliders. The strings are the names scene data uses,
// so they must stay as spelled even if a member is renamed.
void SFXManager::DescribeFields(platform::FieldList<SFXManager>& f) {
    f("UIClick", &SFXManager::UIClick);
    f("failHit", &SFXManager::failHit);
    f("pickUp", &SFXManager::pickUp);
    f("collectItem", &SFXManager::collectItem);
    f("openDoor", &SFXManager::openDoor);
    f("playerDeath", &SFXManager::playerDeath);
    f("tick", &SFXManager::tick);
    f("tack", &SFXManager::tack);
    f("stingerWin", &SFXManager::stingerWin);
    f("cheering", &SFXManager::cheering);
    f("monsterLaugh", &SFXManager::monsterLaugh);
    f("monsterHit", &SFXManager::monsterHit);
    f("femaleOuch", &SFXManager::femaleOuch);
    f("electricSpark", &SFXManager::electricSpark);
    f("explosion", &SFXManager::explosion);
    f("warning", &SFXManager::warning);
    f("switchSound", &SFXManager::switchSound);
    f("scanMachine", &SFXManager::scanMachine);
    f("tiviNoise", &SFXManager::tiviNoise);
    f("laze", &SFXManager::laze);
    f("accept", &SFXManager::accept);
    f("unlock", &SFXManager::unlock);
    f("collectCoin", &SFXManager::collectCoin);
    f("buySuccessful", &SFXManager::buySuccessful);
    f("collectEndLevelCoin", &SFXManager::collectEndLevelCoin);
    f("pinBlocked", &SFXManager::pinBlocked);
    f("pinMove", &SFXManager::pinMove);
    f("dailyReward", &SFXManager::dailyReward);
    f("spinTick", &SFXManager::spinTick);
    f("itemDailyScale", &SFXManager::itemDailyScale);
    f("unlockNewSkinPopup", &SFXManager::unlockNewSkinPopup);
    f("soundTrackAudioSouce", &SFXManager::soundTrackAudioSouce);
    f("audioSource", &SFXManager::audioSource);
    f("soundSilder", &SFXManager::soundSilder);
    f.Method("TurnOnAndOffSound", &SFXManager::TurnOnAndOffSound);
    f.Method("TurnOffSoundTrack", &SFXManager::TurnOffSoundTrack);
    f("musicSlider", &SFXManager::musicSlider);
}

LR_REGISTER(SFXManager, SFXManager::DescribeFields(f);)
