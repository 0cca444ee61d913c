// The local ad network as the player meets it: the full-screen overlay with
// its countdown and close button, a rewarded ad that pays only when watched
// to the end, the banner strip, and loads that fill at their rate.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/CameraController.h"
#include "platform/Camera.h"
#include "platform/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/Widgets.h"

using platform::AdFormat;

namespace {

// Runs the local ad network in the frame loop with short, fixed settings and records its callbacks
// as text such as "REWARDED reward". SetUp puts the settings in place, makes the network,
// subscribes to three formats and starts initialization, which takes 0.5 s; the tests therefore
// run 0.6 s before their first ad call. A load takes 0.2 s and is given 0.3 s. Overlay and Close
// find the ad's objects by name, so that a test can press the button a player would.
class LocalAdsTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform::Settings::Override({{"ads",
                                       {{"initDelaySeconds", 0.5},
                                        {"autoClose", false},
                                        {"interstitial",
                                         {{"loadLatencySeconds", 0.2},
                                          {"fillRate", 1.0},
                                          {"displayFailureRate", 0.0},
                                          {"durationSeconds", 3}}},
                                        {"rewarded",
                                         {{"loadLatencySeconds", 0.2},
                                          {"fillRate", 1.0},
                                          {"displayFailureRate", 0.0},
                                          {"durationSeconds", 4}}},
                                        {"banner", {{"loadLatencySeconds", 0.2}, {"fillRate", 1.0}}}}}});
        net = platform::MakeLocalAdNetwork();
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
            platform::AdEvents e;
            // rec builds a callback that ignores its arguments and appends the format's name and
            // one word. The inner lambda copies f and what, because it is called long after this
            // pass of the loop has ended.
            auto rec = [this, f](const char* what) {
                return [this, f, what](const std::string&, const platform::AdInfo&) {
                    events.push_back(std::string(platform::AdFormatName(f)) + " " + what);
                };
            };
            e.loaded = rec("loaded");
            e.displayed = rec("displayed");
            e.hidden = rec("hidden");
            e.rewardReceived = rec("reward");
            e.revenuePaid = rec("revenue");
            e.loadFailed = [this, f](const std::string&, const platform::AdError&) {
                events.push_back(std::string(platform::AdFormatName(f)) + " load failed");
            };
            e.displayFailed = [this, f](const std::string&, const platform::AdError&,
                                        const platform::AdInfo&) {
                events.push_back(std::string(platform::AdFormatName(f)) + " display failed");
            };
            net->Subscribe(f, e);
        }
        net->SetSdkKey("key");
        net->Initialize([this] { initialized = true; });
    }
    void TearDown() override {
        // The network goes before the base fixture's TearDown, so that it does not outlive the
        // engine it shows its ads in.
        net.reset();
        EngineTest::TearDown();
    }
    platform::GameObject* Overlay() {
        for (auto* c : scene().FindAll<platform::Canvas>())
            if (c->gameObject->name == "AdOverlay") return c->gameObject;
        return nullptr;
    }
    // Returns null when no overlay is open. The search takes in inactive buttons, because an
    // interstitial's close button exists during the countdown but is not active yet.
    platform::Button* Close() {
        platform::GameObject* o = Overlay();
        if (!o) return nullptr;
        for (auto* b : o->GetComponentsInChildren<platform::Button>(true))
            if (b->gameObject->name == "CloseButton") return b;
        return nullptr;
    }
    // Tells whether an event came at least once, not how often or in what order.
    bool Has(const std::string& e) const {
        return std::find(events.begin(), events.end(), e) != events.end();
    }

    std::unique_ptr<platform::AdNetwork> net;
    std::vector<std::string> events;
    bool initialized = false;
};

TEST_F(LocalAdsTest, ARewardedAdPaysOnlyWhenWatchedToTheEnd) {
    engine->RunFor(0.6f);
    ASSERT_TRUE(initialized);
    for (bool watch : {false, true}) {
        SCOPED_TRACE(watch ? "watched" : "closed early");
        // Without this, the first round's displayed, revenue and hidden events would satisfy the
        // checks of the second.
        events.clear();
        net->Load(AdFormat::Rewarded, "r");
        engine->RunFor(0.3f);
        ASSERT_TRUE(net->IsReady(AdFormat::Rewarded, "r"));
        net->Show(AdFormat::Rewarded, "r", "SkipLevel");
        Frames(1);
        ASSERT_NE(Overlay(), nullptr);
        // Showing uses up the loaded ad, which is why each round loads again.
        EXPECT_FALSE(net->IsReady(AdFormat::Rewarded, "r"));
        ASSERT_NE(Close(), nullptr);
        EXPECT_TRUE(Close()->gameObject->ActiveInHierarchy()) << "a rewarded ad may be left early";
        // While it plays, the game below takes no press; the close button does.
        platform::GameObject* picked = platform::UiModule::PickAt({540.0f, 1700.0f});
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->name, "Backdrop");
        // Screen y grows downwards here: the earlier point, at 1700, lies low over the game, while
        // this one, at 150, lies on the close button near the top.
        EXPECT_EQ(platform::UiModule::PickAt({970.0f, 150.0f}), Close()->gameObject);
        // The ad lasts 4 s, so 4.2 s passes its end and 1 s does not. Both rounds close it with
        // the same press, so only the time watched decides the reward; revenue is reported either
        // way.
        engine->RunFor(watch ? 4.2f : 1.0f);
        Close()->Click();
        Frames(2);
        EXPECT_EQ(Overlay(), nullptr);
        EXPECT_EQ(Has("REWARDED reward"), watch);
        EXPECT_TRUE(Has("REWARDED displayed"));
        EXPECT_TRUE(Has("REWARDED revenue"));
        EXPECT_TRUE(Has("REWARDED hidden"));
    }
}

TEST_F(LocalAdsTest, AnInterstitialOffersItsCloseButtonAfterTheCountdown) {
    engine->RunFor(0.6f);
    net->Load(AdFormat::Interstitial, "i");
    engine->RunFor(0.3f);
    net->Show(AdFormat::Interstitial, "i", "");
    Frames(1);
    ASSERT_NE(Close(), nullptr);
    // Unlike the button of a rewarded ad, this one stays inactive until the 3 s have run out.
    EXPECT_FALSE(Close()->gameObject->ActiveSelf());
    engine->RunFor(3.1f);
    EXPECT_TRUE(Close()->gameObject->ActiveSelf());
    // A second show while one is on screen fails to display.
    net->Show(AdFormat::Interstitial, "i", "");
    Frames(1);
    EXPECT_TRUE(Has("INTER display failed"));
    // The refused show must leave the first ad untouched, so its button still closes it.
    Close()->Click();
    Frames(2);
    EXPECT_TRUE(Has("INTER hidden"));
}

TEST_F(LocalAdsTest, TheBannerIsAStripAtTheBottomOnceLoadedAndShown) {
    engine->RunFor(0.6f);
    net->CreateBanner("b", platform::Color(1, 1, 1, 1));
    // The banner is asked for before it has loaded. The wish is remembered, and the strip appears
    // after the load without a second call; no separate Load is needed either.
    net->ShowBanner("b");
    EXPECT_EQ(net->BannerHeightPixels(), 0) << "not loaded yet";
    engine->RunFor(0.3f);
    EXPECT_TRUE(Has("BANNER loaded"));
    EXPECT_GT(net->BannerHeightPixels(), 0);
    // The world view moves up above the strip: the view's bottom edge is the strip's top.
    EXPECT_EQ(platform::Screen::bottomInset, net->BannerHeightPixels());
    const float viewBottom = static_cast<float>(platform::Screen::height - platform::Screen::bottomInset);
    // With a half-height of 9.6 around the origin, the last row above the strip has to map to y =
    // -9.6. A conversion that ignored the strip would give a higher y for the same pixel.
    EXPECT_NEAR(platform::Camera::ScreenToWorld({0.0f, viewBottom}, {0, 0}, 9.6f).y, -9.6f, 1e-3f);
    net->HideBanner("b");
    Frames(1);
    EXPECT_EQ(net->BannerHeightPixels(), 0);
    EXPECT_EQ(platform::Screen::bottomInset, 0);
}

// The game wants a banner from its first frame: the strip is kept before the
// network is up and the banner loaded, so the view does not move when it
// arrives, nor when it fails to fill; it is given back when no banner is wanted.
TEST_F(LocalAdsTest, TheBannerStripIsKeptFromTheFirstWishSoNothingMovesWhenItArrives) {
    net->ReserveBannerStrip(true);
    const int kept = platform::Screen::bottomInset;
    EXPECT_GT(kept, 0) << "kept at once, before the network starts";
    engine->RunFor(0.6f);
    net->CreateBanner("b", platform::Color(1, 1, 1, 1));
    net->ShowBanner("b");
    engine->RunFor(0.3f);
    ASSERT_TRUE(Has("BANNER loaded"));
    EXPECT_EQ(platform::Screen::bottomInset, kept) << "the banner came into the strip kept for it";
    EXPECT_EQ(net->BannerHeightPixels(), kept);
    net->HideBanner("b");
    Frames(1);
    EXPECT_EQ(platform::Screen::bottomInset, kept) << "still wanted: hidden for a moment, the strip stays";
    net->ReserveBannerStrip(false);
    EXPECT_EQ(platform::Screen::bottomInset, 0);
}

// On a screen narrower than 9:16 the room is framed by its width; when the
// banner takes its strip the view above it is less narrow, and the room is
// refitted on that very frame (and again when the banner goes).
TEST_F(LocalAdsTest, TheRoomIsRefittedOnTheFrameTheBannerComesAndGoes) {
    platform::Screen::Set(1080, 2400);
    platform::GameObject* o = scene().CreateObject("cam");
    o->tag = "MainCamera";
    auto* cam = o->AddComponent<platform::Camera>();
    cam->orthographicSize = 9.6f;
    o->AddComponent<CameraController>();
    Frames(1);
    // The width sets the size: half the room is 9.6 * 0.5625 = 5.4 units wide, and at an aspect of
    // 1080 / 2400 = 0.45 that needs 5.4 / 0.45 = 12.
    EXPECT_NEAR(cam->orthographicSize, 12.0f, 1e-4f);
    engine->RunFor(0.6f);
    net->CreateBanner("b", platform::Color(1, 1, 1, 1));
    net->ShowBanner("b");
    // Single frames are stepped so that the camera is checked on the very frame the inset changes.
    // After 60 frames the loop gives up, and the assertion below reports that no banner came.
    int frames = 0;
    while (platform::Screen::bottomInset == 0 && frames++ < 60) Frames(1);
    ASSERT_GT(platform::Screen::bottomInset, 0);
    const float viewHeight = 2400.0f - static_cast<float>(platform::Screen::bottomInset);
    // The strip shortens the view, so the size drops below 12. A strip of 150 pixels, for example,
    // would leave 2250 and give 5.4 * 2250 / 1080 = 11.25.
    EXPECT_NEAR(cam->orthographicSize, 9.6f * 0.5625f * viewHeight / 1080.0f, 1e-3f)
        << "not refitted at once";
    EXPECT_NEAR(cam->orthographicSize * cam->Aspect(), 5.4f, 1e-3f) << "the room's sides";
    net->HideBanner("b");
    Frames(1);
    EXPECT_EQ(platform::Screen::bottomInset, 0);
    EXPECT_NEAR(cam->orthographicSize, 12.0f, 1e-4f);
    // The screen size is static, so the 9:16 size is put back for the tests that follow.
    platform::Screen::Set(1080, 1920);
}

TEST_F(LocalAdsTest, LoadsFillAtTheirRate) {
    // The network already exists at this point, so the new rate works only because it is read
    // after creation, when a load needs it.
    platform::Settings::Override({{"ads", {{"interstitial", {{"fillRate", 0.0}}}}}});
    engine->RunFor(0.6f);
    net->Load(AdFormat::Interstitial, "i");
    engine->RunFor(0.3f);
    EXPECT_TRUE(Has("INTER load failed"));
    EXPECT_FALSE(net->IsReady(AdFormat::Interstitial, "i"));
}

}  // namespace
