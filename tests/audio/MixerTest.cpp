/*
 * Feeds constant-valued clips to a Mixer, directly or through Source objects, and compares the
 * rendered samples with sums worked out by hand. Time moves on in two ways, by rendering frames or
 * by calling Advance, and both use up the same voices. The final test renders on a second thread
 * while the first one plays, stops and mutes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "audio/AudioTestUtil.h"
#include "platform/audio/Mixer.h"

using namespace platform;
using namespace audiotest;

namespace {

// A clip holding one constant value makes every mix easy to check by hand.
ClipRef Constant(float value, size_t samples, const char* name = "dc") {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(samples, value);
    return c;
}

std::vector<float> Render(Mixer& m, int frames) {
    // Output is interleaved stereo, two floats per frame. The -7 filler is a value no mix here can
    // produce, so a sample left unwritten shows up.
    std::vector<float> out(2 * frames, -7.0f);
    m.Render(out.data(), frames);
    return out;
}

}  // namespace

TEST(Mixer, OneShotsAddUpAndEachEndsOnItsLastSample) {
    Mixer m;
    VoiceId a = m.Play(Constant(0.2f, 100), 1.0f);
    VoiceId b = m.Play(Constant(0.1f, 300), 1.0f);
    ASSERT_NE(a, b);
    std::vector<float> out = Render(m, 200);
    EXPECT_FLOAT_EQ(out[0], 0.3f);
    EXPECT_FLOAT_EQ(out[1], 0.3f) << "mono clips sound on both sides";
    EXPECT_FLOAT_EQ(out[2 * 99], 0.3f);
    EXPECT_FLOAT_EQ(out[2 * 100], 0.1f);
    EXPECT_FALSE(m.IsPlaying(a));
    EXPECT_TRUE(m.IsPlaying(b));
    out = Render(m, 200);
    // This block starts at frame 200, so its frame 99 is frame 299 overall, the last of the
    // 300-sample clip.
    EXPECT_FLOAT_EQ(out[2 * 99 + 1], 0.1f);
    EXPECT_FLOAT_EQ(out[2 * 100], 0.0f);
    EXPECT_FALSE(m.IsPlaying(b));
    EXPECT_EQ(m.VoiceCount(), 0u);
}

TEST(Mixer, VoiceChannelAndMasterVolumesMultiply) {
    Mixer m;
    ChannelId ch = m.CreateChannel();
    m.SetChannelVolume(ch, 0.5f);
    m.SetMasterVolume(0.4f);
    m.Play(Constant(0.5f, 1000), 0.5f, false, ch);
    // The product is 0.05; raising the channel to 1 below doubles it to 0.1.
    EXPECT_FLOAT_EQ(Render(m, 10)[4], 0.5f * 0.5f * 0.5f * 0.4f);
    m.SetChannelVolume(ch, 1.0f);  // applies to the voice already sounding
    EXPECT_FLOAT_EQ(Render(m, 10)[4], 0.5f * 0.5f * 0.4f);
}

TEST(Mixer, LoopKeepsPlayingUntilStopped) {
    Mixer m;
    VoiceId id = m.Play(Constant(0.25f, 480), 1.0f, true);
    m.Advance(10.0);
    EXPECT_TRUE(m.IsPlaying(id));
    std::vector<float> out = Render(m, 1000);  // crosses the clip's end twice
    EXPECT_EQ(Peak(out), 0.25f);
    // The minimum equals the peak, so there is no gap or dip where the loop wraps.
    EXPECT_FLOAT_EQ(*std::min_element(out.begin(), out.end()), 0.25f);
    m.Stop(id);
    EXPECT_FALSE(m.IsPlaying(id));
    EXPECT_EQ(Peak(Render(m, 100)), 0.0f);
}

// A clip that ends exactly on a frame boundary counts as finished there: 0.25 s at 1/60 s plays
// after 14 frames and is over after 15, despite rounding in the step. With 0.1 s at 0.03 s, three
// frames reach 0.09 and the fourth passes the end.
TEST(Mixer, IsPlayingEndsExactlyAtTheClipsEndInGameTime) {
    struct Case {
        double clipSeconds, dt;
        int framesPlaying;  // frames after which it still plays; one more ends it
    };
    for (Case c :
         {Case{0.25, 1.0 / 60, 14}, Case{0.1, 0.03, 3}, Case{0.2, 0.02, 9}, Case{1.0, 1.0 / 30, 29}}) {
        Mixer m;
        VoiceId id = m.Play(Constant(0.1f, At(c.clipSeconds)));
        for (int f = 1; f <= c.framesPlaying; ++f) {
            m.Advance(c.dt);
            ASSERT_TRUE(m.IsPlaying(id)) << c.clipSeconds << " s clip, frame " << f;
        }
        m.Advance(c.dt);
        EXPECT_FALSE(m.IsPlaying(id)) << c.clipSeconds << " s clip at dt " << c.dt;
    }
}

TEST(Mixer, LoudMixIsLimitedAndQuietMixUntouched) {
    Mixer m;
    // Ten voices at 0.9 add up to 9.0, far past full scale.
    for (int i = 0; i < 10; ++i) m.Play(Constant(0.9f, 100));
    std::vector<float> out = Render(m, 50);
    EXPECT_LE(Peak(out), 1.0f);
    EXPECT_GT(Peak(out), 0.95f);
    EXPECT_FLOAT_EQ(Mixer::SoftClip(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(Mixer::SoftClip(-0.8f), -0.8f);
    EXPECT_LT(Mixer::SoftClip(0.81f), 0.81f);
    EXPECT_GT(Mixer::SoftClip(0.81f), 0.8f);
}

// The loop is the oldest voice of all, so its survival shows that age alone does not decide which
// voice is dropped.
TEST(Mixer, VoiceLimitDropsOldestOneShotsBeforeLoops) {
    Mixer m;
    VoiceId music = m.Play(Constant(0.01f, 48000), 1.0f, true);
    VoiceId first = m.Play(Constant(0.01f, 48000));
    for (size_t i = 0; i < Mixer::MAX_VOICES + 5; ++i) m.Play(Constant(0.01f, 48000));
    EXPECT_EQ(m.VoiceCount(), Mixer::MAX_VOICES);
    EXPECT_TRUE(m.IsPlaying(music));
    EXPECT_FALSE(m.IsPlaying(first));
    EXPECT_EQ(m.Play(nullptr), 0u);
    EXPECT_EQ(m.Play(Constant(0.1f, 0)), 0u);
}

TEST(Source, MuteSilencesEverythingButKeepsTimeRunning) {
    Mixer m;
    Source fx(m);
    fx.PlayOneShot(Constant(0.2f, 4800));
    fx.SetMute(true);
    EXPECT_EQ(Peak(Render(m, 100)), 0.0f);
    EXPECT_TRUE(fx.IsPlaying());
    fx.PlayOneShot(Constant(0.1f, 4800));  // played while muted: silent too
    EXPECT_EQ(Peak(Render(m, 100)), 0.0f);
    fx.SetMute(false);
    EXPECT_FLOAT_EQ(Render(m, 10)[0], 0.3f);
}

TEST(Source, IsPlayingWhileAnyVoiceSoundsAndStopEndsThemAll) {
    Mixer m;
    Source fx(m), music(m);
    music.SetClip(Constant(0.05f, 480));
    music.SetLoop(true);
    music.SetVolume(0.8f);
    music.Play();
    fx.PlayOneShot(Constant(0.1f, At(0.1)), 0.5f);
    fx.PlayOneShot(Constant(0.1f, At(0.3)));
    // The terms are 0.04 for the music, 0.05 for the half-volume one-shot and 0.1 for the other,
    // 0.19 in all.
    EXPECT_FLOAT_EQ(Render(m, 1)[0], 0.05f * 0.8f + 0.05f + 0.1f);
    m.Advance(0.2);
    EXPECT_TRUE(fx.IsPlaying()) << "the longer one-shot still sounds";
    m.Advance(0.1);
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_TRUE(music.IsPlaying());

    fx.PlayOneShot(Constant(0.1f, 4800));
    fx.PlayOneShot(Constant(0.1f, 4800));
    fx.Stop();
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_TRUE(music.IsPlaying()) << "stopping one source leaves the other";
    EXPECT_FLOAT_EQ(Render(m, 1)[0], 0.05f * 0.8f);

    // Play replaces the source's own clip rather than stacking it.
    music.Play();
    music.Play();
    EXPECT_EQ(m.VoiceCount(), 1u);
    EXPECT_FLOAT_EQ(Render(m, 1)[0], 0.05f * 0.8f);
}

TEST(Source, ReleasingASourceStopsItsVoices) {
    Mixer m;
    {
        Source fx(m);
        fx.PlayOneShot(Constant(0.1f, 48000));
    }
    EXPECT_EQ(m.VoiceCount(), 0u);
    Source again(m);
    EXPECT_FALSE(again.IsPlaying());
    EXPECT_FALSE(again.Mute());
}

TEST(Mixer, RenderingOnAnotherThreadWhileTheGamePlaysAndStops) {
    Mixer m;
    Source fx(m);
    std::atomic<bool> done{false};
    std::thread device([&] {
        std::vector<float> block(2 * 256);
        while (!done) m.Render(block.data(), 256);
    });
    for (int i = 0; i < 2000; ++i) {
        // Lengths from 300 to 306 samples against blocks of 256 make clips end at varying places
        // inside a block.
        fx.PlayOneShot(Constant(0.1f, 300 + i % 7));
        if (i % 3 == 0) fx.Stop();
        fx.SetMute(i % 5 == 0);
    }
    // The flag must be set before the join, or the render loop would never return.
    done = true;
    device.join();
    // The last Stop falls at i = 1998, so the clip from 1999 may still sound; one second outlasts
    // it.
    m.Advance(1.0);
    EXPECT_FALSE(fx.IsPlaying());
}
