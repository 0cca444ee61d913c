// Every shipped chapter read at a glance on its first frame: a button's body
// shows the hand that presses it (whatever its beams do), in both of its
// states, and the two states still look different; every scanner is cabled to
// a door in the room, and every door button draws its cable into the door.
// A failure names the chapter and the object.
#include "ChapterPlay.h"
#include "ShippedChapters.h"
#include "characters/DoorAnim.h"
#include "level_objects/Electricity.h"
#include "level_objects/GoalDevices.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/render/DrawRegistry.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// Gives the name the sprite library resolves to, so checks compare what is drawn and not what a
// field is called. An unknown name comes back as "(unknown sprite x)", which fails every hand
// prefix check and shows up in the failure message.
std::string Drawn(const std::string& name) {
    const std::string* resolved = platform::SpriteLibrary::Shared().Resolve(name);
    return resolved ? *resolved : "(unknown sprite " + name + ")";
}

// rfind from position 0 can only match at the very start, so a prefix found later in the string
// does not count.
bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

class ChapterReadability : public scenario::ChapterPlay, public ::testing::WithParamInterface<std::string> {};

TEST_P(ChapterReadability, ButtonsShowTheHandThatPressesThem) {
    // One settle frame replaces the usual 60, so the looks are read before the chapter has had
    // time to move on.
    Start(platform::ChapterPick(GetParam()), 1);
    for (auto* button : engine->GetScene().FindAll<level_objects::LazeButtonController>()) {
        const std::string who = button->isRedButton ? "button_red_hand_" : "button_blue_hand_";
        const std::string at = GetParam() + ": " + button->gameObject->name;
        // redButton holds the look for beams on and blueButton the one for beams off, whichever
        // hand presses. With isRedButton false, "button_blue_hand_on" and "button_blue_hand_off"
        // both pass.
        const std::string on = Drawn(button->redButton), off = Drawn(button->blueButton);
        EXPECT_TRUE(StartsWith(on, who)) << at << " shows " << on << " while its beams are on";
        EXPECT_TRUE(StartsWith(off, who)) << at << " shows " << off << " while its beams are off";
        EXPECT_NE(on, off) << at << " looks the same whether its beams are on or off";
        auto* sr = button->gameObject->GetComponent<platform::SpriteRenderer>();
        ASSERT_TRUE(sr) << at;
        const std::string now = Drawn(sr->sprite);
        // A button may start under its padlock, so the locked look is accepted too. Both sides go
        // through Drawn, so two names for one sprite still match.
        EXPECT_TRUE(StartsWith(now, who) || now == Drawn(button->lockedButton)) << at << " shows " << now;
    }
}

TEST_P(ChapterReadability, ScannersAreCabledToADoorInTheRoom) {
    Start(platform::ChapterPick(GetParam()), 1);
    for (auto* scanner : engine->GetScene().FindAll<level_objects::Scanner>()) {
        const platform::SkeletonAnimation* door = scanner->door.Get();
        ASSERT_TRUE(door) << GetParam() << ": " << scanner->gameObject->name << " opens no door";
        const glm::vec3 at = door->gameObject->transform.Position();
        // The bounds are strict: a door at x = 5.1 or y = -7.6 already counts as outside.
        EXPECT_TRUE(door->gameObject->ActiveInHierarchy() && std::abs(at.x) < 5.1f && at.y > -7.6f &&
                    at.y < 9.3f)
            << GetParam() << ": the door of " << scanner->gameObject->name << " is not in the room";
    }
}

// The last point of the cable a device draws, if it draws one.
std::optional<glm::vec2> CableEnd(const platform::Component& device) {
    const auto* draw = platform::DrawRegistry::Find(device);
    if (!draw) return std::nullopt;
    // The device's own draw function runs into a local list, so its shapes can be inspected
    // directly.
    platform::DrawList list;
    platform::DrawContext ctx{list};
    (*draw)(device, ctx);
    // The first polyline with points is taken for the cable, so a device that draws another line
    // before it would be measured by that one.
    for (const platform::DrawItem& item : list.Items())
        if (const auto* line = std::get_if<platform::PolylineShape>(&item.shape);
            line && !line->points.empty())
            return line->points.back();
    return std::nullopt;
}

TEST_P(ChapterReadability, DoorButtonsAreCabledToTheirDoor) {
    Start(platform::ChapterPick(GetParam()), 1);
    const auto doors = engine->GetScene().FindAll<DoorAnim>();
    for (auto* button : engine->GetScene().FindAll<level_objects::LazeButtonController>()) {
        // Buttons that open no door are skipped, so a chapter without door buttons passes even if
        // it has no door.
        if (!button->isOpenDoorButton) continue;
        const std::string at = GetParam() + ": " + button->gameObject->name;
        ASSERT_FALSE(doors.empty()) << at << " opens a door the room does not hold";
        const std::optional<glm::vec2> end = CableEnd(*button);
        ASSERT_TRUE(end) << at << " draws no cable to its door";
        // Only the first door found is compared; a second door in a chapter would need matching to
        // its button.
        const glm::vec3 door = doors.front()->gameObject->transform.Position();
        EXPECT_NEAR(end->x, door.x, 0.01f) << at;
        EXPECT_GT(end->y, door.y) << at << ": the cable ends below the door";
    }
}

// The replay of names into test names requires each to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(EveryChapter, ChapterReadability,
                         ::testing::ValuesIn(scenario::ShippedChapterNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
