/*
 * These tests drive a sound-effects manager through a scene built from an inline JSON template,
 * then check its mute switches, its play methods and its play log. A fixture resets the manager
 * around each test, and its builder instantiates the scene and runs one frame so that the manager
 * has started before a test touches it. Stored preferences have to be set before that build,
 * because the switches take their first values from them. Results are read from the sliders, the
 * audio sources, the preferences, the mixed output and the log of played clip names.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "audio/SoundFixture.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/templates/Template.h"
#include "ui/SFXManager.h"

using platform::Prefs;
using soundtest::SoundFixture;

namespace {

// Runs `act` every frame with the frame number (from 0).
class EveryFrame : public platform::Component {
  public:
    // Must be set before the next frame runs, since calling an empty std::function throws.
    std::function<void(int)> act;
    int frame = 0;
    void Update() override { act(frame++); }
};

// The manager as the game scene builds it: its own effects source, a music
// source playing on awake, and the two settings sliders.
class SFXManagerTest : public SoundFixture {
  protected:
    void SetUp() override {
        SoundFixture::SetUp();
        SFXManager::Reset();
    }
    // Undoes SetUp in reverse order, so the manager is reset while the base fixture is still up.
    void TearDown() override {
        SFXManager::Reset();
        SoundFixture::TearDown();
    }

    // Returns the started manager. Entries such as "@music:AudioSource" point at a component of
    // another object by that object's id, so the ids here and the references below must match.
    SFXManager* Build() {
        using nlohmann::json;
        json slider = {{"type", "Slider"}, {"wholeNumbers", true}};
        json scene = {
            {"objects",
             {{{"id", "music"},
               {"name", "Music"},
               {"components",
                {{{"type", "AudioSource"}, {"clip", "music"}, {"loop", true}, {"playOnAwake", true}}}}},
              {{"id", "soundSlider"}, {"name", "SoundSlider"}, {"components", {slider}}},
              {{"id", "musicSlider"}, {"name", "MusicSlider"}, {"components", {slider}}},
              {{"id", "sfx"},
               {"name", "SFXManager"},
               {"components",
                {{{"type", "AudioSource"}},
                 {{"type", "SFXManager"},
                  {"soundTrackAudioSouce", "@music:AudioSource"},
                  {"soundSilder", "@soundSlider:Slider"},
                  {"musicSlider", "@musicSlider:Slider"},
                  {"tack", "short"},
                  {"explosion", "long"},
                  {"openDoor", {"a", "b", "c"}},
                  {"monsterLaugh", {"b", "d"}},
                  {"monsterHit", {"a", "b", "c", "d"}},
                  {"pinMove", {"c"}}}}}}}}};
        platform::InstantiateAll(*platform::Template::FromJson("scene", scene));
        Frames(1);  // start
        SFXManager* sfx = SFXManager::Instance();
        EXPECT_TRUE(sfx->IsStarted());
        return sfx;
    }
};

TEST_F(SFXManagerTest, StartsFromTheStoredSwitches) {
    struct Case {
        std::optional<int> sound, music;
        int soundOn, musicOn;
    } cases[] = {
        {std::nullopt, std::nullopt, 1, 1},  // first launch
        {0, 1, 0, 1},
        {1, 0, 1, 0},
        {0, 0, 0, 0},
        {7, -3, 1, 0},  // stray values: the sliders keep them within 0..1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "Sound " << c.sound.value_or(-99) << " Music " << c.music.value_or(-99));
        // Each case needs a fresh fixture: the key checks below rely on no preference surviving
        // from the case before. The last SetUp is paired with the TearDown that gtest runs itself.
        TearDown();
        SetUp();
        if (c.sound) Prefs::SetInt("Sound", *c.sound);
        if (c.music) Prefs::SetInt("Music", *c.music);
        SFXManager* sfx = Build();

        EXPECT_EQ(sfx->audioSource.Get(), sfx->gameObject->GetComponent<platform::AudioSource>());
        EXPECT_EQ(sfx->soundSliderValue, c.soundOn);
        EXPECT_EQ(sfx->musicSliderValue, c.musicOn);
        EXPECT_EQ(sfx->SoundSlider()->Value(), float(c.soundOn));
        EXPECT_EQ(sfx->MusicSlider()->Value(), float(c.musicOn));
        EXPECT_EQ(sfx->audioSource->mute, c.soundOn == 0);
        EXPECT_EQ(sfx->soundTrackAudioSouce->mute, c.musicOn == 0);
        EXPECT_TRUE(sfx->soundTrackAudioSouce->IsPlaying());  // muted music still runs
        // Starting never writes the keys.
        EXPECT_EQ(Prefs::HasKey("Sound"), c.sound.has_value());
        EXPECT_EQ(Prefs::HasKey("Music"), c.music.has_value());
    }
}

TEST_F(SFXManagerTest, TogglesFlipStoreAndMute) {
    // Pointers to members let one loop body check both switches, each against its own key, value,
    // slider and audio source.
    struct Switch {
        const char* key;
        void (SFXManager::*toggle)();
        int SFXManager::*value;
        platform::Slider* (SFXManager::*slider)() const;
        platform::Ref<platform::AudioSource> SFXManager::*source;
    } switches[] = {
        {"Sound", &SFXManager::TurnOnAndOffSound, &SFXManager::soundSliderValue, &SFXManager::SoundSlider,
         &SFXManager::audioSource},
        {"Music", &SFXManager::TurnOffSoundTrack, &SFXManager::musicSliderValue, &SFXManager::MusicSlider,
         &SFXManager::soundTrackAudioSouce},
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.key);
        TearDown();
        SetUp();
        SFXManager* sfx = Build();
        // Compared as std::string because == on two const char* would compare addresses.
        const char* other = std::string(s.key) == "Sound" ? "Music" : "Sound";
        // With no stored key a switch starts at 1, so three toggles give 0, 1, 0.
        for (int expected : {0, 1, 0}) {
            (sfx->*s.toggle)();
            EXPECT_EQ(sfx->*s.value, expected);
            EXPECT_EQ((sfx->*s.slider)()->Value(), float(expected));
            EXPECT_EQ((sfx->*s.source)->mute, expected == 0);
            // The default of -1 is neither expected value, so a key that was never written fails
            // here.
            EXPECT_EQ(Prefs::GetInt(s.key, -1), expected);
        }
        EXPECT_FALSE(Prefs::HasKey(other));
        EXPECT_EQ(Prefs::SaveCount(), 0);  // stored, flushed later with the store
    }
}

TEST_F(SFXManagerTest, SoundOffSilencesEveryEffectIncludingOnesAlreadyPlaying) {
    SFXManager* sfx = Build();
    // This is a toggle too: it mutes the music only because a fresh build starts with it on.
    sfx->TurnOffSoundTrack();  // leave only the effects in the mix
    Frames(1);
    EXPECT_EQ(MixPeak(), 0.0f);

    sfx->PlayOneTime(sfx->explosion);
    Frames(1);
    EXPECT_GT(MixPeak(), 0.0f);

    sfx->TurnOnAndOffSound();
    EXPECT_EQ(MixPeak(), 0.0f);  // the explosion is still running, silent
    sfx->PlayOneTime(sfx->explosion);
    sfx->PlayDoorOpen();
    EXPECT_EQ(MixPeak(), 0.0f);

    // Nothing is played after this toggle, so the sound heard next must come from plays that kept
    // running while muted.
    sfx->TurnOnAndOffSound();
    EXPECT_GT(MixPeak(), 0.0f);
}

TEST_F(SFXManagerTest, PlayUntilEndWaitsForTheEffectsSourceToFallSilent) {
    SFXManager* sfx = Build();
    std::vector<int> tackFrames;
    auto* driver = sfx->gameObject->AddComponent<EveryFrame>();
    // The log growing is the sign that a request was accepted. The lambda holds locals by
    // reference, so frames may run only while this test body is active.
    driver->act = [&](int frame) {
        if (frame == 0) sfx->PlayOneTime(sfx->explosion);  // 16 frames
        size_t before = sfx->playedLog.size();
        sfx->PlayUntilEnd(sfx->tack);  // 8 frames
        if (sfx->playedLog.size() > before) tackFrames.push_back(frame);
    };
    // Runs frames 0 to 33. The explosion fills 0 to 15, so the first tack is accepted at 16, and 8
    // frames each puts the next at 24 and 32; another would come at 40.
    Frames(34);
    EXPECT_EQ(tackFrames, (std::vector<int>{16, 24, 32}));
    EXPECT_EQ(sfx->playedLog, (std::vector<std::string>{"long", "short", "short", "short"}));
}

TEST_F(SFXManagerTest, RandomPlaysPickEveryClipOfTheirSet) {
    SFXManager* sfx = Build();
    struct Case {
        const char* name;
        void (SFXManager::*play)();
        std::vector<AudioClipRef> SFXManager::*clips;
    } cases[] = {{"door", &SFXManager::PlayDoorOpen, &SFXManager::openDoor},
                 {"laugh", &SFXManager::PlayMonsterLaugh, &SFXManager::monsterLaugh},
                 {"hit", &SFXManager::PlayMonsterHit, &SFXManager::monsterHit},
                 {"pin", &SFXManager::PlayPinMove, &SFXManager::pinMove}};
    // A fixed seed makes the counts below repeatable.
    platform::Random::Seed(12345);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& clips = sfx->*c.clips;
        sfx->playedLog.clear();
        // One hundred plays per clip: 300 for the doors, 400 for the hits. The log has to hold the
        // whole batch untrimmed for the size check to pass.
        const int n = 100 * static_cast<int>(clips.size());
        for (int i = 0; i < n; ++i) (sfx->*c.play)();
        ASSERT_EQ(sfx->playedLog.size(), size_t(n));
        std::map<std::string, int> seen;
        for (const auto& name : sfx->playedLog) ++seen[name];
        // Checked before the loop below, because seen[...] would insert a missing clip with a
        // count of zero.
        EXPECT_EQ(seen.size(), clips.size());
        for (const auto& clip : clips) EXPECT_GT(seen[clip.name], 60) << clip.name;  // about 100 each
    }

    // The plays above may still be sounding, which would spoil the IsPlaying check. With an empty
    // set the call must neither log nor start anything.
    sfx->audioSource->Stop();
    sfx->playedLog.clear();
    sfx->openDoor.clear();
    sfx->PlayDoorOpen();
    EXPECT_TRUE(sfx->playedLog.empty());
    EXPECT_FALSE(sfx->audioSource->IsPlaying());
}

}  // namespace

TEST_F(SFXManagerTest, PlayLogStaysBoundedOverALongSession) {
    SFXManager* sfx = Build();
    // Ten minutes of ticks and tacks: the log keeps only the latest plays.
    for (int i = 0; i < 6000; ++i) sfx->PlayOneTime(i % 2 ? sfx->tack : sfx->explosion);
    EXPECT_LE(sfx->playedLog.size(), SFXManager::kPlayedLogLimit);
    // The lower bound lets trimming drop older entries in blocks, as long as at least half the
    // limit remains.
    EXPECT_GE(sfx->playedLog.size(), SFXManager::kPlayedLogLimit / 2);
    // The last index, 5999, is odd, so the final play is the tack, whose clip is "short".
    EXPECT_EQ(sfx->playedLog.back(), "short");
}
