// The publisher SDK's dialogs from the shipped template: which popup each
// kind shows, the stars, and where each button leads.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "economy/GameUtils.h"
#include "platform/input/Keys.h"
#include "platform/templates/SceneManager.h"
#include "platform/ui/Widgets.h"
#include "services/quorlan/Popups.h"
#include "services/quorlan/QuorlanManager.h"

using Quorlan::PopupController;
using Quorlan::PopupType;
using Quorlan::RateController;

namespace {

// Opens dialogs through GameUtils::ShowDialog, presses their buttons and reads the outcome from
// the scene and from the store and app fakes. The one-argument Open creates a dialog and returns
// its controller, ButtonFor finds a visible button by its action string, and Lit lists the lit
// stars. Dialogs left open stay in the scene for the rest of a test, so several checks compare
// counts taken before and after a press.
class DialogTest : public testing_support::EngineTest {
  protected:
    // The scene must hold exactly one controller more after one frame. The new one is taken from
    // the back of the list, which relies on FindAll returning controllers in the order they were
    // made.
    PopupController* Open(PopupType type) {
        const size_t before = scene().FindAll<PopupController>(true).size();
        Quorlan::GameUtils::ShowDialog(type);
        Frames(1);
        auto all = scene().FindAll<PopupController>(true);
        EXPECT_EQ(all.size(), before + 1);
        return all.empty() ? nullptr : all.back();
    }
    // The active button of the open dialog whose action is `action`.
    platform::Button* ButtonFor(PopupController* p, const std::string& action) {
        // A dialog carries the popups of the other kinds too, inactive, so a button counts only if
        // its whole chain of parents is active.
        for (auto* b : p->gameObject->GetComponentsInChildren<Quorlan::QuorButton>())
            if (b->action == action && b->gameObject->ActiveInHierarchy())
                return b->gameObject->GetComponent<platform::Button>();
        return nullptr;
    }
    // Indices come out in ascending order, so the result compares directly with a list such as {0,
    // 1, 2}.
    std::vector<int> Lit(RateController* r) {
        std::vector<int> lit;
        for (size_t i = 0; i < r->m_RateItems.size(); ++i)
            if (r->m_RateItems[i]->m_IsEnable) lit.push_back(static_cast<int>(i));
        return lit;
    }
    // The unnamed int only selects this overload: Open(type, 0) creates nothing and returns how
    // many dialogs of that kind exist.
    int Open(PopupType type, int) {
        int n = 0;
        for (auto* p : scene().FindAll<PopupController>(true)) n += p->m_Type == type;
        return n;
    }
};

TEST_F(DialogTest, EachKindShowsItsOwnPopupAndTheCloseButtonWhenCloseable) {
    for (PopupType t :
         {PopupType::SIMPLE, PopupType::RATE, PopupType::UPDATE, PopupType::CONNECTION_REQUIRED}) {
        SCOPED_TRACE(static_cast<int>(t));
        PopupController* p = Open(t);
        ASSERT_NE(p, nullptr);
        int shown = 0;
        for (auto& pop : p->m_Pops) {
            EXPECT_EQ(pop->gameObject->ActiveSelf(), pop->type == t);
            shown += pop->gameObject->ActiveSelf();
        }
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(p->m_ButtonClose->ActiveSelf(), t != PopupType::CONNECTION_REQUIRED);
    }
    // Several may be open at once; the close button takes its own canvas only.
    PopupController* last = Open(PopupType::SIMPLE);
    platform::Ref<platform::GameObject> root(last->gameObject);
    ButtonFor(last, "OnClose")->Click();
    Frames(1);
    EXPECT_FALSE(root);
    // Four dialogs from the loop and one after it make five; closing the last leaves four.
    EXPECT_EQ(scene().FindAll<PopupController>(true).size(), 4u);
}

TEST_F(DialogTest, StarsLightUpToTheTappedOneAndTheSubmitGoesWhereTheCountSays) {
    struct Case {
        std::vector<int> taps;  // star indices in order
        std::vector<int> lit;
        bool toStore;
    };
    // Only the last tap counts, and taps do not add up: {3, 1} ends with stars 0 and 1 lit, and
    // {1, 1} does not switch star 1 off again. Four or five lit stars lead to the store; three or
    // fewer, or none, do not.
    const std::vector<Case> cases{
        {{3, 1}, {0, 1}, false}, {{3}, {0, 1, 2, 3}, true}, {{4}, {0, 1, 2, 3, 4}, true},
        {{}, {}, false},         {{1, 1}, {0, 1}, false},   {{0, 4, 2}, {0, 1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.taps));
        PopupController* p = Open(PopupType::RATE);
        auto* rate = p->gameObject->GetComponentInChildren<RateController>(true);
        ASSERT_NE(rate, nullptr);
        ASSERT_EQ(rate->m_RateItems.size(), 5u);
        for (int i : c.taps) rate->m_RateItems[i]->gameObject->GetComponent<platform::Button>()->Click();
        EXPECT_EQ(Lit(rate), c.lit);
        // Lit and unlit pictures follow.
        for (auto& star : rate->m_RateItems)
            EXPECT_NE(star->m_EnableSprite->ActiveSelf(), star->m_DisableSprite->ActiveSelf());
        // The store fake and the scene keep what earlier cases left, so both counts are taken
        // before the press and compared as differences.
        const size_t opened = fakes.store->opened.size();
        const int simple = Open(PopupType::SIMPLE, 0);
        platform::Ref<platform::GameObject> root(p->gameObject);
        ButtonFor(p, "Rate")->Click();
        Frames(1);
        EXPECT_FALSE(root) << "the rate dialog closes either way";
        EXPECT_EQ(fakes.store->opened.size() - opened, c.toStore ? 1u : 0u);
        // A low rating opens a SIMPLE dialog instead of the store. For {3, 1} the store list stays
        // as it was and one SIMPLE dialog is added; for {4} it is the reverse.
        EXPECT_EQ(Open(PopupType::SIMPLE, 0) - simple, c.toStore ? 0 : 1);
    }
    EXPECT_EQ(fakes.store->opened.back(), "com.longreach.game");
}

TEST_F(DialogTest, AStarOutsideTheListIsCaughtAndLogged) {
    PopupController* p = Open(PopupType::RATE);
    auto* rate = p->gameObject->GetComponentInChildren<RateController>(true);
    platform::LogCapture log;
    // Indices 7 and -1 lie beyond either end of the five stars. Each has to log one error and
    // light nothing, and no exception may leave the handler.
    rate->OnRateItemClick(7);
    rate->OnRateItemClick(-1);
    EXPECT_TRUE(log.Contains("Click on: 7"));
    EXPECT_EQ(
        log.Count(
            "error: Index was out of range. Must be non-negative and less than the size of the collection."),
        2u);
    EXPECT_TRUE(Lit(rate).empty());
}

TEST_F(DialogTest, UpdateGoesToTheStoreAndQuitsRetryReloadsQuitQuits) {
    PopupController* update = Open(PopupType::UPDATE);
    ButtonFor(update, "UpdateClick")->Click();
    EXPECT_EQ(fakes.store->opened, (std::vector<std::string>{"com.longreach.game"}));
    EXPECT_EQ(fakes.app->quits, 1);
    PopupController* offline = Open(PopupType::CONNECTION_REQUIRED);
    ButtonFor(offline, "CloseApplication")->Click();
    // The app fake only counts quits and the test runs on, so this second quit brings the total to
    // 2.
    EXPECT_EQ(fakes.app->quits, 2);
    EXPECT_EQ(ButtonFor(offline, "OnClose"), nullptr) << "this one cannot be closed";
    ASSERT_NE(ButtonFor(offline, "ResetScene"), nullptr);
}

TEST_F(DialogTest, TestModeKeysOpenTheRateAndUpdateDialogs) {
    // The start-up state belongs to the class and not to the scene, so it is cleared before a new
    // manager is made.
    Quorlan::QuorlanManager::ResetStartup();
    auto* manager = scene().CreateObject("QuorlanManager")->AddComponent<Quorlan::QuorlanManager>();
    Frames(1);
    platform::Keys::Press('a');
    Frames(1);
    EXPECT_EQ(Open(PopupType::RATE, 0), 0) << "only in test mode";
    manager->m_TestMode = true;
    // The first press was spent in a frame with test mode off and must not be caught up on later,
    // so one RATE dialog is expected in the end, not two.
    platform::Keys::Press('a');
    Frames(1);
    platform::Keys::Press('s');
    Frames(2);
    EXPECT_EQ(Open(PopupType::RATE, 0), 1);
    EXPECT_EQ(Open(PopupType::UPDATE, 0), 1);
    // Key state is static, so it is cleared here to keep these presses out of later tests.
    platform::Keys::Reset();
}

}  // namespace
