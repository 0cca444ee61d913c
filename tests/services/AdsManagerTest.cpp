// Ad pacing and the rewarded-ad availability events, in the frame loop.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "economy/GameManager.h"
#include "services/AdsController.h"
#include "services/AdsManager.h"

using platform::AdFormat;

namespace {

// Runs the pacing manager on top of a real AdsController and the fake network. Interstitial tests
// move the clock, mark an ad as loaded, ask for it and count the shows the fake recorded. Rewarded
// availability travels from the network through the manager's repeated sampling to its two static
// events, and from there to the GameManager's ready flag.
class AdsManagerTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        controller = scene().CreateObject("AdsController")->AddComponent<AdsController>();
        fakes.ads->FinishInit();
    }
    AdsManager* MakeManager() { return scene().CreateObject("AdsManager")->AddComponent<AdsManager>(); }
    int Shown() const {
        int n = 0;
        for (auto& s : fakes.ads->shows) n += s.format == AdFormat::Interstitial;
        return n;
    }
    // A loaded interstitial whenever one is asked for.
    void KeepInterstitialLoaded() { fakes.ads->ready.insert(AdFormat::Interstitial); }
    AdsController* controller = nullptr;
};

TEST_F(AdsManagerTest, InterstitialsKeepTheirGap) {
    struct Case {
        const char* name;
        std::vector<float> requestsAt;  // seconds after the manager starts
        int shown;
    };
    // The gap runs from the manager's start and then from the last ad shown. In the last case 21.5
    // s is 10.5 s after the ad at 11 s but only 7.5 s after the refused request at 14 s, so a
    // refusal must not restart the gap.
    const std::vector<Case> cases{
        {"a failure at 5 s", {5.0f}, 0},
        {"a failure at 11 s", {11.0f}, 1},
        {"two requests 3 s apart", {11.0f, 14.0f}, 1},
        {"again after the gap", {11.0f, 14.0f, 21.5f}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A manager created while another holds the slot destroys itself, so the slot is emptied
        // before each case makes its own.
        AdsManager::ClearInstance();
        fakes.ads->shows.clear();
        AdsManager* m = MakeManager();
        double start = platform::Time::time;
        for (float at : c.requestsAt) {
            // Runs to a moment measured from the start, not by a fixed step, so small overshoots
            // of the clock don't add up over several requests.
            engine->RunFor(static_cast<float>(start + at - platform::Time::time));
            KeepInterstitialLoaded();
            m->ShowInterAds();
        }
        EXPECT_EQ(Shown(), c.shown);
        scene().Destroy(m->gameObject);
        Frames(1);
    }
}

TEST_F(AdsManagerTest, ARequestWithNoAdLoadedKeepsTheWayOpen) {
    AdsManager* m = MakeManager();
    engine->RunFor(10.5f);
    m->ShowInterAds();
    EXPECT_EQ(Shown(), 0);
    EXPECT_TRUE(m->CanShowInter());
    KeepInterstitialLoaded();
    // No time has passed since the request that found no ad, so this one succeeds only if that
    // attempt left the gap unspent.
    m->ShowInterAds();
    EXPECT_EQ(Shown(), 1);
    EXPECT_FALSE(m->CanShowInter());
}

TEST_F(AdsManagerTest, TheGapIsASettingAndTheSceneMayOverrideIt) {
    // The override has to be in place before the manager is created, because the interval is
    // checked right after that, with no frame in between.
    platform::Settings::Override({{"ads", {{"interAdsInterval", 30}}}});
    AdsManager* m = MakeManager();
    EXPECT_FLOAT_EQ(m->m_interAdsInterval, 30.0f);
    engine->RunFor(29.0f);
    KeepInterstitialLoaded();
    m->ShowInterAds();
    EXPECT_EQ(Shown(), 0);
    // 29 s and 1.5 s make 30.5 s, just past the 30 s gap.
    engine->RunFor(1.5f);
    m->ShowInterAds();
    EXPECT_EQ(Shown(), 1);
}

TEST_F(AdsManagerTest, RewardButtonsFollowAvailabilityThroughTheGameManager) {
    GameManager* gm = scene().CreateObject("GameManager")->AddComponent<GameManager>();
    MakeManager();
    std::vector<std::string> told;
    auto a = AdsManager::OnRewardAdsLoaded.Add([&] { told.push_back("loaded"); });
    auto b = AdsManager::OnRewardAdsNotLoaded.Add([&] { told.push_back("not loaded"); });
    Frames(1);  // the manager starts: nothing loaded yet
    EXPECT_EQ(told, (std::vector<std::string>{"not loaded"}));
    EXPECT_FALSE(gm->isRewardAdsReady);

    // The wait acts on the sample it took before its last 0.2 s pause: at most 0.4 s late.
    fakes.ads->LoadSucceeds(AdFormat::Rewarded);
    // Two pauses of 0.2 s plus a small margin cover the latest moment at which the change can be
    // noticed.
    engine->RunFor(0.41f);
    EXPECT_EQ(told.back(), "loaded");
    EXPECT_TRUE(gm->isRewardAdsReady);

    // Watching one: told at once that none is available, then again once the reload lands.
    told.clear();
    controller->ShowRewardedAd(nullptr, nullptr, "SkipLevel");
    fakes.ads->Watch(true);
    EXPECT_EQ(told, (std::vector<std::string>{"not loaded"}));
    EXPECT_FALSE(gm->isRewardAdsReady);
    engine->RunFor(1.0f);
    fakes.ads->LoadSucceeds(AdFormat::Rewarded);
    engine->RunFor(0.41f);
    // The second spent without an ad added no further "not loaded": the events mark changes, not
    // each sample.
    EXPECT_EQ(told, (std::vector<std::string>{"not loaded", "loaded"}));
    EXPECT_TRUE(gm->isRewardAdsReady);

    // The manager's subscriptions go with it.
    const size_t handlers = AdsManager::OnRewardAdsLoaded.Count();
    scene().Destroy(gm->gameObject);
    Frames(1);
    // One fewer and not zero, because this test's own handler is still subscribed.
    EXPECT_EQ(AdsManager::OnRewardAdsLoaded.Count(), handlers - 1);
    AdsManager::OnRewardAdsLoaded.Remove(a);
    AdsManager::OnRewardAdsNotLoaded.Remove(b);
}

TEST_F(AdsManagerTest, ASecondManagerDestroysItselfAndDropsItsSubscription) {
    AdsManager* first = MakeManager();
    const size_t handlers = AdsController::OnRewardAdReload.Count();
    // The reference turns false once its object is destroyed, which a raw pointer could not show.
    platform::Ref<platform::GameObject> second(MakeManager()->gameObject);
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(AdsManager::Instance(), first);
    EXPECT_EQ(AdsController::OnRewardAdReload.Count(), handlers);
}

}  // namespace
