// The help the first time something appears, as a new player meets it: the
// campaign played in its order shows each hint once, in the first chapter
// that holds its object, one bubble at a time with a pointer at the object;
// a later chapter holding the same thing shows nothing, also after a
// restart of the game. The blue hand let go on a ring is told that rings take
// the red hand. Bad hint files name the file and the field.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/Campaign.h"
#include "core/LevelController.h"
#include "level_objects/Hints.h"
#include "platform/JsonReader.h"
#include "platform/ui/Widgets.h"
#include "scenarios/ChapterPlay.h"
#include "ui/FirstHints.h"

namespace {

class FirstHintsPlay : public scenario::ChapterPlay {
  protected:
    FirstHints& Hints() { return *engine->GetScene().FindAll<FirstHints>().front(); }

    // Waits up to `seconds` for a bubble; its id, or "" when none came.
    std::string NextBubble(float seconds = 1.5f) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (!Hints().Showing().empty()) return Hints().Showing();
            Frames(1);
        }
        return "";
    }
    std::string BubbleLine() {
        platform::GameObject* b = Hints().Bubble();
        if (!b) return "";
        return b->transform.Find("Line")->gameObject->GetComponent<platform::Text>()->text;
    }
    // A tap on the blue hand where it rests: a release that moves nothing.
    void TapBlueHand() {
        Down(Blue()->HandPosition());
        Frames(2);
        Up();
        Frames(1);
    }
    // Reads the bubble, then closes it the way a player does: waits, taps a hand.
    std::vector<std::string> BubblesOfThisChapter() {
        std::vector<std::string> shown;
        for (std::string id = NextBubble(); !id.empty(); id = NextBubble()) {
            shown.push_back(id);
            platform::GameObject* pointer = Hints().Bubble()->transform.Find("Pointer")->gameObject;
            EXPECT_TRUE(pointer->ActiveSelf()) << id << " points at nothing";
            Frames(100);  // the bubble stays at least 1.5 s
            TapBlueHand();
            Frames(40);  // its fade
            EXPECT_EQ(Hints().Bubble() == nullptr || Hints().Showing() != id, true) << id << " did not close";
        }
        return shown;
    }
};

TEST_F(FirstHintsPlay, TheCampaignInItsOrderShowsEachHintOnceInTheFirstChapterHoldingIt) {
    const FirstHintList list = FirstHintList::Load();
    std::set<std::string> heldBefore, shownSoFar;
    std::map<std::string, std::string> shownIn;
    for (const std::string& chapter : core::Campaign::Shipped().Chapters()) {
        Start(chapter.c_str(), 1);
        platform::GameObject* root = LevelController::Instance()->pre_chap.Get();
        ASSERT_TRUE(root) << chapter;
        const bool ownBubble = !root->GetComponentsInChildren<level_objects::HintController>().empty();
        std::set<std::string> held;
        for (const FirstHint& h : list.hints)
            if (!FirstHints::Holders(*root, h).empty()) held.insert(h.id);
        const std::vector<std::string> shown = BubblesOfThisChapter();
        for (const std::string& id : shown) {
            EXPECT_TRUE(held.count(id)) << chapter << " shows " << id << " but holds none";
            EXPECT_FALSE(heldBefore.count(id)) << chapter << " shows " << id << ", met before";
            EXPECT_TRUE(shownIn.emplace(id, chapter).second) << id << " shown again in " << chapter;
        }
        for (const std::string& id : held) {
            if (heldBefore.count(id) || ownBubble) continue;
            EXPECT_TRUE(std::find(shown.begin(), shown.end(), id) != shown.end())
                << chapter << " is the first to hold " << id << " and says nothing";
        }
        heldBefore.insert(held.begin(), held.end());
    }
    EXPECT_EQ(shownIn["ring"], "chapter04") << "the first red-hand chapter";
    EXPECT_TRUE(shownIn.count("shock")) << "the shock beam, switched off until it strikes, is told of too";
    EXPECT_GE(shownIn.size(), 15u);

    // Played again later, even after the game restarts, a chapter shows nothing it showed before.
    for (const char* again : {"chapter04", "beams1", "key1"}) {
        Start(again, 1);
        EXPECT_EQ(NextBubble(3.0f), "") << again;
    }
}

TEST_F(FirstHintsPlay, ChapterFourTellsTheRedHandPullsAndTheBlueHandOnTheRingIsToldOtherwise) {
    Start("chapter04", 1);
    ASSERT_EQ(NextBubble(), "ring");
    EXPECT_NE(BubbleLine().find("red hand"), std::string::npos) << BubbleLine();
    const glm::vec3 ring = Find("MoveTarget")->transform.Position();
    const glm::vec3 tip = Hints().Bubble()->transform.Find("Pointer")->Position();
    EXPECT_LT(glm::distance(glm::vec2(tip) + glm::vec2(-0.3f, 1.0f), glm::vec2(ring)), 0.3f)
        << "the pointer is at the ring";

    // The player hurries: the blue hand dragged onto the ring at once and let go there.
    Frames(30);
    SFXManager::Instance()->playedLog.clear();
    Down(Blue()->HandPosition());
    Frames(1);
    DragTo({ring.x, ring.y}, 20);
    Frames(3);
    Up();
    Frames(2);
    EXPECT_EQ(Hints().Showing(), "wrongRing");
    EXPECT_NE(BubbleLine().find("red hand"), std::string::npos) << BubbleLine();
    EXPECT_FALSE(gc().isLevelComplete);
    int blocked = 0;
    for (const std::string& clip : SFXManager::Instance()->playedLog) blocked += clip == "pinBlocked";
    EXPECT_EQ(blocked, 1);
}

TEST(FirstHintList, ABadFileNamesTheFieldAtFault) {
    const struct {
        const char* json;
        const char* field;
    } cases[] = {
        {R"({"hints": [{"id": "a", "first": "x"}], "wrongRing": {"first": "x"}})", "hints[0]"},
        {R"({"hints": [{"id": "a", "tag": "Goal", "layer": "Obstacle", "first": "x"}], "wrongRing": {"first": "x"}})",
         "hints[0]"},
        {R"({"hints": [{"id": "a", "component": "NoSuchThing", "first": "x"}], "wrongRing": {"first": "x"}})",
         "hints[0].component"},
        {R"({"hints": [{"id": "a", "tag": "Goal"}], "wrongRing": {"first": "x"}})", "hints[0]"},
        {R"({"hints": [{"id": "a", "tag": "Goal", "first": "x"}, {"id": "a", "tag": "Pin", "first": "y"}],
             "wrongRing": {"first": "x"}})",
         "hints[1].id"},
        {R"({"hints": [{"id": "a", "tag": "Goal", "first": "x", "colour": "blueish"}], "wrongRing": {"first": "x"}})",
         "hints[0].colour"},
        {R"({"hints": [{"id": "a", "tag": "Goal", "first": "x"}]})", "wrongRing"},
    };
    for (const auto& c : cases) {
        try {
            FirstHintList::Parse(nlohmann::json::parse(c.json), "first_hints.json");
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const platform::DataError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("first_hints.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.field), std::string::npos) << what;
        }
    }
    EXPECT_NO_THROW(FirstHintList::Load()) << "the shipped file";
}

}  // namespace
