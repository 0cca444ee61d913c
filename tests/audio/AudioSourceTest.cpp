/*
 * Plays clips through AudioSource components while the engine runs frame by frame, then checks
 * when they end, how loud the mix is and how many voices are left. Changes to volume, mute or the
 * sound switch are followed by a frame before the mix is measured, since that is when they have to
 * take effect. The last test uses a bare engine, with no fixture, to cover playback that follows
 * game time alone.
 */
#include <gtest/gtest.h>

#include <functional>

#include "audio/SoundFixture.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/audio/AudioSource.h"
#include "platform/templates/Template.h"

using platform::AudioSource;
using soundtest::SoundFixture;

namespace {

// Every frame: runs `act` (with the frame number, from 0), then records whether the source sounds.
class Probe : public platform::Component {
  public:
    AudioSource* source = nullptr;
    std::function<void(int)> act;
    std::vector<bool> playing;
    void Update() override {
        // One entry is recorded per frame, so the size before the push is the current frame
        // number. Acting first means a sound started in frame 0 already counts as playing in frame
        // 0.
        if (act) act(static_cast<int>(playing.size()));
        playing.push_back(source->IsPlaying());
    }
};

class AudioSourceTest : public SoundFixture {
  protected:
    AudioSource* NewSource() {
        return engine->GetScene().CreateObject("source")->AddComponent<AudioSource>();
    }
};

// An 8-frame clip must read true for frames 0 to 7 and false from 8 on. The four extra frames show
// that it stays ended.
TEST_F(AudioSourceTest, IsPlayingEndsOnTheFrameTheClipEnds) {
    struct Case {
        const char* name;
        bool oneShot;
        int frames;
    } cases[] = {{"short", true, 8}, {"short", false, 8}, {"long", false, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.oneShot ? " one-shot" : " play"));
        AudioSource* src = NewSource();
        src->clip = c.name;
        auto* probe = src->gameObject->AddComponent<Probe>();
        probe->source = src;
        probe->act = [&](int frame) {
            if (frame != 0) return;
            if (c.oneShot)
                src->PlayOneShot(c.name);
            else
                src->Play();
        };
        Frames(c.frames + 4);
        ASSERT_EQ(probe->playing.size(), size_t(c.frames + 4));
        for (int k = 0; k < c.frames + 4; ++k) EXPECT_EQ(probe->playing[k], k < c.frames) << "frame " << k;
        // The probe's callback holds references to this iteration's variables, so its object has
        // to go before they do.
        engine->GetScene().DestroyImmediate(src->gameObject);
    }
}

TEST_F(AudioSourceTest, VolumeAndMuteReachWhatIsAlreadySounding) {
    AudioSource* src = NewSource();
    src->PlayOneShot("music");
    Frames(1);
    float full = MixPeak();
    ASSERT_GT(full, 0.0f);

    src->volume = 0.5f;  // set as the game does: the field alone
    Frames(1);
    EXPECT_NEAR(MixPeak(), full / 2, 1e-4);

    src->mute = true;
    Frames(1);
    EXPECT_EQ(MixPeak(), 0.0f);
    EXPECT_TRUE(src->IsPlaying());  // muted sounds keep running

    src->mute = false;
    src->volume = 1.0f;
    Frames(1);
    EXPECT_NEAR(MixPeak(), full, 1e-4);
}

// A source tied to the player's sound switch is silent while the switch is off.
TEST_F(AudioSourceTest, ASourceTiedToTheSoundSwitchFollowsIt) {
    AudioSource* src = NewSource();
    src->muteWithSetting = "Sound";
    platform::Prefs::SetInt("Sound", 0);
    src->PlayOneShot("music");
    Frames(1);
    EXPECT_EQ(MixPeak(), 0.0f);
    platform::Prefs::SetInt("Sound", 1);
    Frames(1);
    EXPECT_GT(MixPeak(), 0.0f);
}

TEST_F(AudioSourceTest, LoopOnAwakeRunsUntilStopWhichAlsoEndsOneShots) {
    auto t = platform::Template::FromJson(
        "music", {{"name", "music"},
                  {"components",
                   {{{"type", "AudioSource"}, {"clip", "short"}, {"loop", true}, {"playOnAwake", true}}}}});
    auto* src = platform::Instantiate(t)->GetComponent<AudioSource>();
    ASSERT_NE(src, nullptr);
    Frames(40);  // five times the clip
    EXPECT_TRUE(src->IsPlaying());

    src->Play();  // restarts: still one voice for the clip
    src->PlayOneShot("long");
    // One voice is the restarted loop and the other the one-shot; a Play that stacked would give
    // three.
    EXPECT_EQ(audio_->GetMixer().VoiceCount(), 2u);

    src->Stop();
    EXPECT_FALSE(src->IsPlaying());
    EXPECT_EQ(audio_->GetMixer().VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, EmptyOrUnknownClipPlaysNothingAndWarnsOnce) {
    AudioSource* src = NewSource();
    platform::LogCapture log;
    src->PlayOneShot("");
    src->Play();  // clip field empty
    src->PlayOneShot("nope");
    src->PlayOneShot("nope");
    EXPECT_FALSE(src->IsPlaying());
    EXPECT_EQ(log.Count("AudioSource: no sound named \"nope\""), 1u);
    // A single line in total also proves that the two empty-clip calls logged nothing.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(AudioSourceWithoutModule, PlaysShippedSoundsFollowingGameTime) {
    platform::Engine engine;
    auto* src = engine.GetScene().CreateObject("source")->AddComponent<AudioSource>();
    auto tick = platform::AudioModule::ShippedClips()->Get("tick");
    ASSERT_NE(tick, nullptr);

    src->PlayOneShot("tick");
    EXPECT_TRUE(src->IsPlaying());
    // Half the clip's length must leave it playing; the other half plus 0.05 s must end it, the
    // margin absorbing the rounding of time to whole frames.
    engine.RunFor(static_cast<float>(tick->Length()) * 0.5f);
    EXPECT_TRUE(src->IsPlaying());
    engine.RunFor(static_cast<float>(tick->Length()) * 0.5f + 0.05f);
    EXPECT_FALSE(src->IsPlaying());
}

}  // namespace
