// The ad controller against the recording ad network: loads and their
// back-off, the reward flow, display failures and what each ad moment reports.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "services/AdsController.h"
#include "services/FirebaseManager.h"

using platform::AdFormat;
using platform::AnalyticsParam;

namespace {

// Plays the ad network's side by hand: a test fires load, display, reward and close callbacks on
// the fake network, then checks what the controller called back, reloaded and reported. SetUp
// completes the network's start, so a test begins with one load per format already requested.
// Analytics is absent until a test asks for ReadyAnalytics, while attribution events are recorded
// by a separate fake. Delays are crossed by running the engine's clock forward.
class AdsControllerTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ads = scene().CreateObject("AdsController")->AddComponent<AdsController>();
        fakes.ads->FinishInit();
    }
    // Analytics that takes named events.
    FirebaseManager* ReadyAnalytics() {
        auto* fb = scene().CreateObject("FirebaseManager")->AddComponent<FirebaseManager>();
        fb->Initialize();
        // The check must have answered before the controller's named events are let through;
        // WithoutAnalyticsOnlyTheImpressionIsSent covers the case where it has not.
        fakes.analytics->FinishCheck(0);
        Frames(1);
        return fb;
    }
    // Gives the first event of that name, or null if there is none. The pointer leads into the
    // fake's own list, so read it before more events are logged.
    const testing_support::FakeAnalytics::Logged* Event(const std::string& name) const {
        for (auto& e : fakes.analytics->events)
            if (e.name == name) return &e;
        return nullptr;
    }
    AdsController* ads = nullptr;
};

TEST_F(AdsControllerTest, StartsTheNetworkWithTheSettingsAndKeepsBothFormatsLoading) {
    EXPECT_EQ(fakes.ads->sdkKey, "lr-local-sdk-key-0000000000000000");
    EXPECT_TRUE(ads->IsInitialized);
    EXPECT_EQ(fakes.ads->LoadCount(AdFormat::Interstitial), 1u);
    EXPECT_EQ(fakes.ads->LoadCount(AdFormat::Rewarded), 1u);
    EXPECT_EQ(fakes.ads->units[AdFormat::Interstitial], "3c1f8e2a9b7d4065");
    EXPECT_EQ(fakes.ads->bannerUnit, "5d9b3a7e1c0f6248");
    EXPECT_EQ(fakes.ads->bannerColor.a, 1.0f);
    // A banner asked for before the network was up shows once it is.
    EXPECT_FALSE(fakes.ads->bannerShown);
    ads->ShowBanner();
    EXPECT_TRUE(fakes.ads->bannerShown);
    ads->HideBanner();
    EXPECT_FALSE(fakes.ads->bannerShown);
}

TEST_F(AdsControllerTest, UnitIdsAndKeyComeFromTheSettingsFile) {
    platform::Files::WriteAtomic(dataDir + "/settings.json",
                                 R"({"ads": {"sdkKey": "k2", "interAdUnitId": "00000000000000aa"}})");
    // The fixture's controller has already started with the old values, so the file is reloaded
    // first and a second controller is then created to pick up the new ones.
    platform::Settings::Reload();
    auto* other = scene().CreateObject("Other")->AddComponent<AdsController>();
    fakes.ads->FinishInit();
    EXPECT_EQ(fakes.ads->sdkKey, "k2");
    EXPECT_EQ(fakes.ads->units[AdFormat::Interstitial], "00000000000000aa");
    EXPECT_EQ(fakes.ads->units[AdFormat::Rewarded], "8a2e6d0c4f1b9735") << "the rest keep their defaults";
    EXPECT_EQ(AdsController::Instance(), other) << "the latest controller takes the slot";
}

TEST_F(AdsControllerTest, FailedLoadsBackOffFromTwoToSixtyFourSecondsAndResetOnSuccess) {
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        SCOPED_TRACE(platform::AdFormatName(f));
        // Fails the pending load, then brackets the retry: no new load up to 0.1 s before the
        // expected delay, and exactly one by 0.1 s after it. For a 2 s delay the two checks fall
        // at 1.9 s and 2.1 s.
        auto waitForReload = [&](float expected) {
            const size_t before = fakes.ads->LoadCount(f);
            fakes.ads->LoadFails(f);
            engine->RunFor(expected - 0.1f, 0.05f);
            EXPECT_EQ(fakes.ads->LoadCount(f), before) << "too early for a " << expected << " s delay";
            engine->RunFor(0.2f, 0.05f);
            EXPECT_EQ(fakes.ads->LoadCount(f), before + 1) << "no reload after " << expected << " s";
        };
        // Each wait fails the reload that the wait before it provoked, so these are consecutive
        // failures. The delay doubles from 2 s to 64 s on the sixth and stays there for the
        // seventh and eighth.
        for (float d : {2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 64.0f, 64.0f, 64.0f}) waitForReload(d);
        fakes.ads->LoadSucceeds(f);
        // The success cleared the count of failures, so the next one waits 2 s again instead of 64
        // s, and the one after it 4 s.
        waitForReload(2.0f);
        waitForReload(4.0f);
        fakes.ads->LoadSucceeds(f);
    }
    // The delay is a power of two of the failure count: none gives 1 s, which the loop above never
    // meets because its first failure already waits 2 s. A count of 100 must stop at the 64 s cap
    // and not grow.
    EXPECT_EQ(AdsController::RetryDelay(0), 1.0f);
    EXPECT_EQ(AdsController::RetryDelay(100), 64.0f);
}

TEST_F(AdsControllerTest, RewardOnlyAfterAWatchToTheEndAndOnlyOnce) {
    struct Case {
        const char* name;
        std::function<void()> play;
        int success, fail;
    };
    // The last two numbers are exact call counts for the success and failure callbacks, so a
    // callback that runs twice fails the case just as a missing one does.
    std::vector<Case> cases{
        {"watched", [&] { fakes.ads->Watch(true); }, 1, 0},
        {"closed early", [&] { fakes.ads->Watch(false); }, 0, 1},
        // A second "hidden" for the same ad must not pay again.
        {"hidden twice", [&] { fakes.ads->Watch(true), fakes.ads->Hidden(AdFormat::Rewarded); }, 1, 0},
        // A reward reported after the close belongs to no request.
        {"reward after close",
         [&] { fakes.ads->Watch(false), fakes.ads->Rewarded(), fakes.ads->Hidden(AdFormat::Rewarded); }, 0,
         1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a loaded ad, so a refusal for lack of one can't be mistaken for
        // the outcome being tested.
        fakes.ads->LoadSucceeds(AdFormat::Rewarded);
        int success = 0, fail = 0;
        ads->ShowRewardedAd([&] { ++success; }, [&] { ++fail; }, "SkipLevel");
        c.play();
        EXPECT_EQ(success, c.success);
        EXPECT_EQ(fail, c.fail);
        // The flag must be down again however the ad ended, so that nothing earned here carries
        // over to the next request.
        EXPECT_FALSE(ads->isFinishedWatchingAds);
    }
    // A network that reports the whole ad from inside Show still pays: the
    // callbacks are in place before the show.
    fakes.ads->LoadSucceeds(AdFormat::Rewarded);
    fakes.ads->onShow = [&](AdFormat) { fakes.ads->Watch(true); };
    int success = 0;
    ads->ShowRewardedAd([&] { ++success; }, nullptr, "Get Spin Bonus");
    EXPECT_EQ(success, 1);
}

TEST_F(AdsControllerTest, OnlyTheRequestOnScreenIsPaid) {
    fakes.ads->LoadSucceeds(AdFormat::Rewarded);
    int first = 0, second = 0, reloads = 0;
    // The event is static and outlives this test, while the handler refers to a local counter;
    // that is why the token is kept and the handler removed at the end.
    auto token = AdsController::OnRewardAdReload.Add([&] { ++reloads; });
    ads->ShowRewardedAd([&] { ++first; }, nullptr, "SkipLevel");
    fakes.ads->Displayed(AdFormat::Rewarded);
    // Another request while the ad plays: refused, the ad on screen keeps its reward.
    fakes.ads->ready.insert(AdFormat::Rewarded);
    // The fake was just marked ready again, so what turns this request away is the ad on screen
    // and not a missing load.
    ads->ShowRewardedAd([&] { ++second; }, nullptr, "Get Daily Skin");
    // The whole sequence has raised the reload event once, and the placement still names the first
    // request, so the reward below is credited to it.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(ads->CurrentAdRewardPlacement(), "SkipLevel");
    fakes.ads->Rewarded();
    fakes.ads->Hidden(AdFormat::Rewarded);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    AdsController::OnRewardAdReload.Remove(token);
}

TEST_F(AdsControllerTest, ADisplayFailurePaysNothingReportsTheNetworkAndReloadsAtOnce) {
    ReadyAnalytics();
    fakes.ads->LoadSucceeds(AdFormat::Rewarded);
    int paid = 0, reloads = 0;
    auto token = AdsController::OnRewardAdReload.Add([&] { ++reloads; });
    // Both callbacks raise the same counter, so the zero checked below shows that a display
    // failure runs neither of them.
    ads->ShowRewardedAd([&] { ++paid; }, [&] { ++paid; }, "SkipLevel");
    // Counted after the show, so the one extra load below can only come from the failure. No time
    // passes in between, which means this reload skips the back-off.
    const size_t loads = fakes.ads->LoadCount(AdFormat::Rewarded);
    fakes.ads->DisplayFails(AdFormat::Rewarded);
    EXPECT_EQ(fakes.ads->LoadCount(AdFormat::Rewarded), loads + 1);
    EXPECT_EQ(reloads, 1);
    // A late close of the failed ad pays nothing either.
    fakes.ads->Rewarded();
    fakes.ads->Hidden(AdFormat::Rewarded);
    EXPECT_EQ(paid, 0);
    const auto* fail = Event("ads_reward_fail");
    ASSERT_NE(fail, nullptr);
    // On a display failure the network's name is put in front of the placement, and the error text
    // is the message followed by its code.
    EXPECT_EQ(fail->params, (std::vector<AnalyticsParam>{{"placement", std::string("FakeNet SkipLevel")},
                                                         {"errormsg", std::string("nothing to show 204")}}));
    AdsController::OnRewardAdReload.Remove(token);
}

TEST_F(AdsControllerTest, AnInterstitialReportsEveryMomentWithItsExactNames) {
    ReadyAnalytics();
    platform::LogCapture log;
    ads->ShowInterstitial();  // nothing loaded yet
    EXPECT_TRUE(fakes.ads->shows.empty());
    fakes.ads->LoadSucceeds(AdFormat::Interstitial);
    EXPECT_TRUE(log.Contains("INTER ADS IS ALREADY: True wf"));
    ads->ShowInterstitial();
    EXPECT_TRUE(log.Contains("---------SHOW INTER ADS ------------"));
    fakes.ads->Displayed(AdFormat::Interstitial);
    EXPECT_TRUE(ads->isShowingNormalAd);
    fakes.ads->Hidden(AdFormat::Interstitial);
    // In order: the first request is eligible though nothing is loaded, the finished load reports
    // the API call, the second request is eligible again, and the display comes last.
    EXPECT_EQ(fakes.attribution->events,
              (std::vector<std::string>{"af_inters_ad_eligible", "af_inters_api_called",
                                        "af_inters_ad_eligible", "af_inters_displayed"}));
    // Two requests give a single ad_inter_show, since the one made with nothing loaded put no ad
    // on screen.
    EXPECT_EQ(fakes.analytics->Names(), (std::vector<std::string>{"ad_inter_show", "ad_impression"}));
    EXPECT_EQ(Event("ad_inter_show")->params, (std::vector<AnalyticsParam>{{"placement", std::string()}}));
    EXPECT_EQ(Event("ad_impression")->params,
              (std::vector<AnalyticsParam>{{"ad_platform", std::string("AppLovin")},
                                           {"ad_source", std::string("FakeNet")},
                                           {"ad_unit_name", std::string("3c1f8e2a9b7d4065")},
                                           {"ad_format", std::string("INTER")},
                                           {"value", 0.0125},
                                           {"country_code", std::string("VN")},
                                           {"currency", std::string("USD")}}));
    // Still "showing" for 2 s after the close, and reloaded at once.
    EXPECT_EQ(fakes.ads->LoadCount(AdFormat::Interstitial), 2u);
    // The two runs bracket the 2 s: at 1.9 s after the close the flag still holds, at 2.1 s it is
    // down.
    engine->RunFor(1.9f);
    EXPECT_TRUE(ads->isShowingNormalAd);
    engine->RunFor(0.2f);
    EXPECT_FALSE(ads->isShowingNormalAd);
}

TEST_F(AdsControllerTest, FailuresReachAnalyticsWithTheirTexts) {
    ReadyAnalytics();
    fakes.ads->LoadFails(AdFormat::Interstitial);
    fakes.ads->LoadSucceeds(AdFormat::Interstitial);
    ads->ShowInterstitial();
    fakes.ads->DisplayFails(AdFormat::Interstitial);
    // This request sends no event by itself, but its placement is remembered. The load failure on
    // the next line supplies the error text, and the two go out together as one ads_reward_fail.
    ads->ShowRewardedAd(nullptr, nullptr, "Get Daily Spin");  // not ready
    fakes.ads->LoadFails(AdFormat::Rewarded);
    std::vector<std::vector<AnalyticsParam>> got;
    // Impressions are left out so that the indexes below match the failures in the order they were
    // caused: interstitial load, interstitial display, rewarded load.
    for (auto& e : fakes.analytics->events)
        if (e.name != "ad_impression") got.push_back(e.params);
    EXPECT_EQ(fakes.analytics->Names(),
              (std::vector<std::string>{"ad_inter_fail", "ad_inter_fail", "ads_reward_fail"}));
    EXPECT_EQ(got[0],
              (std::vector<AnalyticsParam>{{"errormsg", std::string("No Fill nothing to show 204")}}));
    // A display failure names the network ahead of the error, which the load failure in the first
    // entry does not.
    EXPECT_EQ(got[1],
              (std::vector<AnalyticsParam>{{"errormsg", std::string("FakeNet NoFill nothing to show 204")}}));
    EXPECT_EQ(got[2],
              (std::vector<AnalyticsParam>{{"placement", std::string("Get Daily Spin")},
                                           {"errormsg", std::string("No Fill nothing to show 204")}}));
    // The API call is reported by the load, so it comes ahead of the eligibility event that the
    // later request sends.
    EXPECT_EQ(fakes.attribution->events.front(), "af_inters_api_called");
    // A rewarded request counts as eligible even though no ad was ready for it.
    EXPECT_NE(std::find(fakes.attribution->events.begin(), fakes.attribution->events.end(),
                        "af_rewarded_ad_eligible"),
              fakes.attribution->events.end());
}

TEST_F(AdsControllerTest, WithoutAnalyticsOnlyTheImpressionIsSent) {
    // A manager whose dependency check has not answered yet.
    scene().CreateObject("FirebaseManager")->AddComponent<FirebaseManager>()->Initialize();
    fakes.ads->LoadSucceeds(AdFormat::Interstitial);
    ads->ShowInterstitial();
    fakes.ads->Displayed(AdFormat::Interstitial);
    // With the check passed, the same steps also send ad_inter_show; here the impression goes out
    // alone.
    EXPECT_EQ(fakes.analytics->Names(), (std::vector<std::string>{"ad_impression"}));
}

}  // namespace
