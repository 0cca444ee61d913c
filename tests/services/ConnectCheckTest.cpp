// The no-network banner across level transitions, in the frame loop.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIAnimator.h"
#include "platform/ui/Widgets.h"
#include "ui/ConnectCheck.h"

using platform::NetworkReachability;

namespace {

// Drives ConnectCheck against a faked reachability value and reads the result from a small banner
// tree. SetUp builds the banner, its reminder animator and its notice, and wires them into a check
// that is still inactive. Start activates the check, Net changes what the network fake reports,
// and CheckInternet makes the component act on it. The fades and the notice then need engine time,
// which the tests hand out with RunFor in steps chosen to fall between the stages.
class ConnectCheckTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        banner = scene().CreateObject("Banner");
        holder = banner->AddComponent<platform::CanvasGroup>();
        holder->alpha = 0.0f;
        auto* reminder = scene().CreateObject("NoInternet", &banner->transform);
        animator = reminder->AddComponent<platform::UIAnimator>();
        animator->LoadClips(
            {{"NoInternet",
              {{"keys", {{{"time", 0}, {"scale", {1, 1}}}, {{"time", 0.3}, {"scale", {1.2, 1.2}}}}}}}});
        notice = scene().CreateObject("Connected", &banner->transform)->AddComponent<platform::Text>();
        notice->gameObject->SetActive(false);
        banner->SetActive(false);
        // Fields first, then creation, as the scene file does.
        platform::GameObject* o = scene().CreateObject("ConnectCheck");
        // Inactive while the three references are set, so that the component's own start-up cannot
        // run on null fields.
        o->SetActive(false);
        check = o->AddComponent<ConnectCheck>();
        check->checkHolder = holder;
        check->checkAgainText = animator;
        check->checkCompleteText = notice;
    }
    void Start() {
        check->gameObject->SetActive(true);
        Frames(1);
    }
    void Net(bool up) {
        fakes.network->value = up ? NetworkReachability::LocalArea : NetworkReachability::NotReachable;
    }

    platform::GameObject* banner = nullptr;
    platform::CanvasGroup* holder = nullptr;
    platform::UIAnimator* animator = nullptr;
    platform::Text* notice = nullptr;
    ConnectCheck* check = nullptr;
};

TEST_F(ConnectCheckTest, LosingAndRegainingTheNetworkRunsTheBannerSequence) {
    Start();
    EXPECT_EQ(ConnectCheck::Instance(), check);
    check->CheckInternet();  // online, banner hidden: nothing
    EXPECT_FALSE(banner->ActiveSelf());

    Net(false);
    check->CheckInternet();
    EXPECT_TRUE(banner->ActiveSelf());
    engine->RunFor(0.55f);
    EXPECT_FLOAT_EQ(holder->alpha, 1.0f);
    check->CheckInternet();  // still offline: the reminder plays, nothing else
    EXPECT_EQ(animator->Current(), "NoInternet");
    EXPECT_TRUE(animator->IsPlaying());
    EXPECT_FALSE(notice->gameObject->ActiveSelf());

    Net(true);
    check->CheckInternet();
    EXPECT_TRUE(notice->gameObject->ActiveSelf());
    engine->RunFor(1.2f);
    EXPECT_FLOAT_EQ(holder->alpha, 1.0f) << "the notice stays 1.25 s before the fade";
    // The steps add up from the moment of recovery: at 1.2 s the fade has not begun, at 1.5 s it
    // is 0.25 s old, and by 1.9 s it is over.
    engine->RunFor(0.3f);
    EXPECT_LT(holder->alpha, 1.0f);
    EXPECT_TRUE(banner->ActiveSelf());
    engine->RunFor(0.4f);
    EXPECT_FALSE(banner->ActiveSelf());
    EXPECT_FALSE(notice->gameObject->ActiveSelf());
    EXPECT_FLOAT_EQ(holder->alpha, 0.0f);

    // The next loss fades in again from the alpha the fade-out left.
    Net(false);
    check->CheckInternet();
    EXPECT_TRUE(banner->ActiveSelf());
    // No frame has run since the call, so a banner that jumped to full strength at once would fail
    // here.
    EXPECT_LT(holder->alpha, 0.1f);
}

TEST_F(ConnectCheckTest, LosingTheNetworkAgainDuringTheRecoveryKeepsTheBannerUp) {
    Net(false);
    Start();  // the check on creation already finds no network
    EXPECT_TRUE(banner->ActiveSelf());
    engine->RunFor(0.6f);
    // Both times count from the recovery: 0.5 s is before the fade at 1.25 s, and 1.4 s is 0.15 s
    // into it.
    for (float lostAfter : {0.5f, 1.4f}) {  // during the notice, and during the fade-out
        SCOPED_TRACE(lostAfter);
        Net(true);
        check->CheckInternet();
        EXPECT_TRUE(check->RecoveryRunning());
        engine->RunFor(lostAfter);
        Net(false);
        check->CheckInternet();
        EXPECT_FALSE(check->RecoveryRunning());
        EXPECT_FALSE(notice->gameObject->ActiveSelf());
        // Three seconds outlast the whole recovery, so a step of it that was still running would
        // have hidden the banner by now.
        engine->RunFor(3.0f);
        EXPECT_TRUE(banner->ActiveSelf()) << "offline, so the banner stays";
        EXPECT_FLOAT_EQ(holder->alpha, 1.0f);
    }
}

TEST_F(ConnectCheckTest, ASecondCheckDestroysItselfWhenItStarts) {
    Start();
    // The Ref turns false once its object is destroyed, so it can still be asked after the frames,
    // when a plain pointer would dangle.
    platform::Ref<platform::GameObject> other(scene().CreateObject("Other"));
    other->AddComponent<ConnectCheck>();
    Frames(2);
    EXPECT_FALSE(other);
    EXPECT_EQ(ConnectCheck::Instance(), check);
}

}  // namespace
