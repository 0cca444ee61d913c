// Level and messaging events of the analytics manager.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/LevelController.h"
#include "services/FirebaseManager.h"

using platform::AnalyticsParam;

namespace {

// Runs FirebaseManager against an analytics fake that records events and lets the test decide when
// and how the dependency check answers. Initialize starts the check, FinishCheck gives the result
// code, and a frame has to run before the manager acts on it. Code 0 makes it ready and registers
// the messaging handlers; code 2 leaves it off.
class FirebaseManagerTest : public testing_support::EngineTest {
  protected:
    FirebaseManager* Make() {
        return scene().CreateObject("FirebaseManager")->AddComponent<FirebaseManager>();
    }
};

TEST_F(FirebaseManagerTest, LevelEventsCarryTheTwoDigitLevelAndTheirStatus) {
    FirebaseManager* fb = Make();
    fb->Initialize();
    fakes.analytics->FinishCheck(0);
    // The check answered on another thread: the flag changes only when the frame takes the answer.
    EXPECT_FALSE(fb->IsInitialized());
    // Sent before the manager has taken the answer, so it is dropped and not queued: the list
    // below holds Level_Finished_03 once, from the call after the frame.
    fb->OnLevelComplete(LevelController::GetChapString(3));
    Frames(1);
    EXPECT_TRUE(fb->IsInitialized());
    EXPECT_TRUE(fakes.analytics->collection);
    EXPECT_TRUE(fakes.analytics->tokenOnInit);
    fb->OnLevelComplete(LevelController::GetChapString(3));
    fb->OnLevelComplete(LevelController::GetChapString(12));
    fb->OnLevelFail(LevelController::GetChapString(0));
    // The start event takes the gold and not a level: "250" becomes the current_gold parameter,
    // and the name gets no suffix.
    fb->OnLevelStartEvent("250");
    EXPECT_EQ(fakes.analytics->Names(), (std::vector<std::string>{"Level_Finished_03", "Level_Finished_12",
                                                                  "Level_Failed_00", "level_start"}));
    EXPECT_EQ(fakes.analytics->events[0].params,
              (std::vector<AnalyticsParam>{{"status", std::string("Finished")}}));
    EXPECT_EQ(fakes.analytics->events[2].params,
              (std::vector<AnalyticsParam>{{"status", std::string("Failed")}}));
    EXPECT_EQ(fakes.analytics->events[3].params,
              (std::vector<AnalyticsParam>{{"current_gold", std::string("250")}}));
}

TEST_F(FirebaseManagerTest, AFailedDependencyCheckDisablesNamedEventsButNotRevenue) {
    FirebaseManager* fb = Make();
    platform::LogCapture log;
    fb->Initialize();
    fakes.analytics->FinishCheck(2);
    Frames(1);
    EXPECT_FALSE(fb->IsInitialized());
    EXPECT_TRUE(log.ContainsSubstring("dependencies: 2"));
    fb->OnLevelComplete("01");
    fb->OnAdsInterShow();
    platform::AdInfo ad;
    ad.networkName = "Net";
    ad.adUnitIdentifier = "u";
    ad.adFormat = "REWARDED";
    ad.revenue = 0.5;
    // A static call that does not depend on the manager's ready flag, so it is the one event
    // recorded here.
    FirebaseManager::SendNormalAdsImpression(ad);
    EXPECT_EQ(fakes.analytics->Names(), (std::vector<std::string>{"ad_impression"}));
    EXPECT_FALSE(fakes.analytics->token) << "no messaging handlers without the SDK";
}

TEST_F(FirebaseManagerTest, MessagingLogsTheSenderButNeverTheToken) {
    FirebaseManager* fb = Make();
    fb->Initialize();
    fakes.analytics->FinishCheck(0);
    Frames(1);
    platform::LogCapture log;
    // The fake's token and message members hold the handlers the manager registered; calling them
    // plays the SDK delivering something.
    fakes.analytics->token("secret-token-123");
    fakes.analytics->message("sender-9");
    EXPECT_FALSE(log.ContainsSubstring("secret-token-123"));
    EXPECT_TRUE(log.ContainsSubstring("Token"));
    EXPECT_TRUE(log.Contains("Received a new message from: sender-9"));
    // A destroyed manager has to take its handlers back, or the SDK would call into an object that
    // is gone.
    scene().Destroy(fb->gameObject);
    Frames(1);
    EXPECT_FALSE(fakes.analytics->token);
    EXPECT_FALSE(fakes.analytics->message);
}

TEST_F(FirebaseManagerTest, ASecondManagerDestroysItself) {
    FirebaseManager* first = Make();
    platform::Ref<platform::GameObject> second(Make()->gameObject);
    Frames(1);
    EXPECT_FALSE(second);
    // The manager made first keeps the instance; the later one removes itself within a frame.
    EXPECT_EQ(FirebaseManager::Instance(), first);
}

}  // namespace
