/*
 * Writes small sound recipes to a temporary folder and checks that clips made from them come back
 * from cache files unchanged, and that a damaged or mismatched file is rejected and made again.
 * The cache is tried directly first, then through the clip library, where counts of hits and of
 * clips made show which path was taken. The waiting tests put a fresh engine on a library with
 * nothing made yet and step it frame by frame, so they control which clips exist when a source
 * asks to play.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "audio/SoundFixture.h"
#include "platform/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/SoundCache.h"
#include "platform/audio/Synth.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr const char* kBeep = R"({"layers": [{"type": "tone", "freq": 440, "duration": 0.05}]})";
constexpr const char* kHum = R"({"layers": [{"type": "tone", "wave": "saw", "freq": 110, "duration": 0.2}]})";
constexpr const char* kHiss = R"({"layers": [{"type": "noise", "lowpass": 2000, "duration": 0.1}]})";

class SoundCacheTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        dir_ = testing_support::MakeTempDir("sound-cache");
        recipes_ = dir_ + "/recipes";
        fs::create_directories(recipes_);
        Write(recipes_ + "/beep.json", kBeep);
        Write(recipes_ + "/hum.json", kHum);
        Write(recipes_ + "/hiss.json", kHiss);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Binary mode keeps the bytes exactly as given, which the damaged entries rely on. The
    // temporary stream closes at the end of the statement, so the next call reads a complete file.
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Each call builds a new object on the same folder, so a Store and a later Load run on
    // different caches with the files as their link.
    SoundCache Cache() const { return SoundCache(dir_ + "/cache"); }

    std::string dir_, recipes_;
};

TEST_F(SoundCacheTest, AnEntryGivesBackTheSamplesItWasWrittenWith) {
    AudioClip hum = Synth::FromText(kHum, "hum", "hum.json");
    ASSERT_TRUE(Cache().Store(hum, kHum));
    auto back = Cache().Load("hum", kHum);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "hum");
    EXPECT_EQ(back->samples, hum.samples);
    EXPECT_EQ(back->loopable, hum.loopable);
    EXPECT_FALSE(Cache().Load("beep", kBeep)) << "no entry";
}

TEST_F(SoundCacheTest, ADamagedOrStaleEntryIsNeverUsed) {
    AudioClip hum = Synth::FromText(kHum, "hum", "hum.json");
    ASSERT_TRUE(Cache().Store(hum, kHum));
    const std::string path = Cache().PathOf("hum");
    const std::string good = Read(path);
    // The samples are taken to be the tail of the file as raw floats, so whatever comes before
    // them counts as the header.
    const size_t header = good.size() - hum.samples.size() * sizeof(float);
    struct Case {
        const char* what;
        std::string bytes;
    };
    auto flip = [&](size_t at) {
        std::string b = good;
        b[at] = static_cast<char>(b[at] ^ 0x40);
        return b;
    };
    // The first four cases have a wrong length. The other four keep the right one, so a size check
    // alone cannot catch them. Byte header + 1000 lies in sample 250, as 1000 / 4 = 250, and
    // cutting 6 bytes removes one and a half floats.
    const Case cases[] = {
        {"empty", ""},
        {"cut in the header", good.substr(0, 20)},
        {"cut in the samples", good.substr(0, good.size() - 6)},
        {"longer than it says", good + "xyz"},
        {"a sample changed", flip(header + 1000)},
        {"another synthesiser version", flip(16)},
        {"another recipe's key", flip(24)},
        {"not an entry at all", std::string(good.size(), 'A')},
    };
    for (const Case& c : cases) {
        Write(path, c.bytes);
        EXPECT_FALSE(Cache().Load("hum", kHum)) << c.what;
    }
    Write(path, good);
    // The same intact file is refused for one recipe text and accepted for the other. The last
    // load also shows that the refusals in the loop were due to the altered bytes.
    EXPECT_FALSE(Cache().Load("hum", kBeep)) << "an entry made from another recipe";
    EXPECT_TRUE(Cache().Load("hum", kHum));
}

TEST_F(SoundCacheTest, TheLibraryRebuildsBadEntriesAndUsesGoodOnes) {
    {  // First start: everything is made (on the worker) and written.
        ClipLibrary lib;
        ASSERT_TRUE(lib.StartLoading(recipes_, Cache()));
        ASSERT_NE(lib.Get("hiss"), nullptr);
        lib.WaitAll();
        EXPECT_EQ(lib.Synthesised(), 3u);
        EXPECT_EQ(lib.CacheHits(), 0u);
    }
    const std::string fresh = Read(Cache().PathOf("hum"));
    {  // Second start: all from the cache.
        ClipLibrary lib(ClipLibrary::MakeIn::Caller);
        ASSERT_TRUE(lib.StartLoading(recipes_, Cache()));
        lib.WaitAll();
        EXPECT_EQ(lib.CacheHits(), 3u);
        EXPECT_EQ(lib.Get("hum")->samples, Synth::FromText(kHum, "hum", "hum.json").samples);
    }
    // Damage one entry, and leave one that an older recipe of "beep" made.
    std::string damaged = fresh;
    // 100 bytes from the end is 25 floats from the end, so this damages a sample and keeps the
    // length.
    damaged[damaged.size() - 100] ^= 0x11;
    Write(Cache().PathOf("hum"), damaged);
    // Stores a clip named beep under the hiss recipe, while beep.json still holds kBeep. Of the
    // three entries, hum is now damaged, beep belongs to another recipe and hiss is good, hence 2
    // made and 1 hit below.
    ASSERT_TRUE(Cache().Store(Synth::FromText(kHiss, "beep", "beep.json"), kHiss));
    {
        ClipLibrary lib(ClipLibrary::MakeIn::Caller);
        ASSERT_TRUE(lib.StartLoading(recipes_, Cache()));
        lib.WaitAll();
        EXPECT_EQ(lib.Synthesised(), 2u);
        EXPECT_EQ(lib.CacheHits(), 1u);
        EXPECT_EQ(lib.Get("hum")->samples, Synth::FromText(kHum, "hum", "hum.json").samples);
        EXPECT_EQ(lib.Get("beep")->samples, Synth::FromText(kBeep, "beep", "beep.json").samples);
    }
    EXPECT_EQ(Read(Cache().PathOf("hum")), fresh) << "the entry is written anew";
    ClipLibrary lib(ClipLibrary::MakeIn::Caller);
    ASSERT_TRUE(lib.StartLoading(recipes_, Cache()));
    lib.WaitAll();
    EXPECT_EQ(lib.CacheHits(), 3u);
}

TEST_F(SoundCacheTest, AnUnwritableCacheOnlyCostsTime) {
    Write(dir_ + "/blocked", "a file where the folder would be");
    ClipLibrary lib(ClipLibrary::MakeIn::Caller);
    ASSERT_TRUE(lib.StartLoading(recipes_, SoundCache(dir_ + "/blocked/cache")));
    EXPECT_NE(lib.Get("beep"), nullptr);
    EXPECT_NE(lib.Get("hum"), nullptr);
}

// A source asked to play before its clip is made: with a device (no waiting),
// nothing stalls and the clip starts once made; runs on game time wait for it.
class WaitingClipTest : public soundtest::SoundFixture {
  protected:
    void SetUp() override {
        SoundFixture::SetUp();
        recipes_ = dataDir + "/recipes";
        fs::create_directories(recipes_);
        std::ofstream(recipes_ + "/blip.json") << kBeep;
        std::ofstream(recipes_ + "/music.json")
            << R"({"loop": true, "layers": [{"type": "tone", "freq": 220, "duration": 1.0}]})";
        std::ofstream(recipes_ + "/wrong.json") << R"({"layers": [{"type": "tone", "duration": 0.1}]})";
        // Without a worker, clips are made on the test's own thread, which keeps the order below
        // repeatable. No cache is passed, so none can be ready from an earlier run.
        lib_ = std::make_shared<ClipLibrary>(ClipLibrary::MakeIn::Caller);
        lib_->StartLoading(recipes_, std::nullopt);
        engine.reset();  // the fixture's own engine, on its own clips
        engine = std::make_unique<Engine>();
        audio_ = engine->AddModule<AudioModule>(true, lib_);
    }
    AudioSource* NewSource() { return engine->GetScene().CreateObject("src")->AddComponent<AudioSource>(); }

    std::string recipes_;
    std::shared_ptr<ClipLibrary> lib_;
};

TEST_F(WaitingClipTest, WithADevicePlaysWhenReadyAndNeverWaits) {
    audio_->Backend()->SetWaitForClips(false);
    AudioSource* music = NewSource();
    AudioSource* fx = NewSource();
    AudioSource* stopped = NewSource();
    music->clip = "music";
    music->loop = true;
    music->Play();
    fx->PlayOneShot("blip");
    stopped->PlayOneShot("music");
    stopped->Stop();
    EXPECT_FALSE(lib_->AllReady()) << "asking made nothing on the spot";
    EXPECT_EQ(audio_->GetMixer().VoiceCount(), 0u);
    EXPECT_TRUE(music->IsPlaying()) << "waiting for its clip counts as playing";
    EXPECT_TRUE(fx->IsPlaying());
    EXPECT_FALSE(stopped->IsPlaying());

    LogCapture log;
    // The blip lasts 0.05 s, or 3.2 frames of 1/64 s, so it is still sounding when the music joins
    // on the second frame, and two voices count.
    Frames(1);  // one clip a frame without a worker: "blip"
    EXPECT_TRUE(fx->IsPlaying());
    EXPECT_EQ(audio_->GetMixer().VoiceCount(), 1u);
    Frames(1);  // "music"
    EXPECT_EQ(audio_->GetMixer().VoiceCount(), 2u);
    Frames(1);  // "wrong": logged once, on this thread
    EXPECT_TRUE(lib_->AllReady());
    EXPECT_TRUE(log.ContainsSubstring("wrong.json: layers[0].freq: is missing"));
    // 30 frames are about 0.47 s, long past the end of the blip, so the one voice left is the
    // music.
    Frames(30);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_FALSE(stopped->IsPlaying()) << "a stop drops what was waiting";
    EXPECT_EQ(audio_->GetMixer().VoiceCount(), 1u);
}

TEST_F(WaitingClipTest, OnGameTimeTheClipIsMadeWhenAskedFor) {
    AudioSource* fx = NewSource();
    fx->PlayOneShot("music");
    // Waiting is not switched off here, so the request makes the music at once, ahead of the blip.
    // TryGet looks without making, so asking about the blip leaves it unmade.
    EXPECT_EQ(audio_->GetMixer().VoiceCount(), 1u);
    EXPECT_NE(lib_->TryGet("music"), nullptr);
    EXPECT_EQ(lib_->TryGet("blip"), nullptr) << "the others wait their turn";
}

}  // namespace
