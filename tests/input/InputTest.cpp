/*
 * Drives the engine frame by frame with hand-fed pointer events and checks which component hooks
 * fire, what the polled button state shows and how replay files turn into the same kind of events.
 * The fixture adds physics, input and a tagged camera, so a fed world position can be matched to a
 * collider. The order is feed first, run a frame, then read the logs. Input is reached through
 * static calls, so events, capture and hooks are shared by whatever runs in the engine, including
 * the replay player.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Camera.h"
#include "platform/input/Input.h"
#include "platform/input/Replay.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace input_test {

using namespace platform;

// Adds one letter per hook call, so a whole gesture compares as one string: "PDDR" is a press, two
// held frames and a release.
struct Touches : Component {
    std::string log;
    void OnPress() override { log += "P"; }
    void OnDrag() override { log += "D"; }
    void OnRelease() override { log += "R"; }
};

// Writes the pointer state as each frame's Update sees it.
struct PointerLog : Component {
    // One entry per Update. The press frame reads "vh" because down and held are both true in it,
    // the release frame reads "^" alone, and an idle frame gives an empty string.
    std::vector<std::string> frames;
    void Update() override {
        frames.push_back(std::string(Input::GetMouseButtonDown(0) ? "v" : "") +
                         (Input::GetMouseButton(0) ? "h" : "") + (Input::GetMouseButtonUp(0) ? "^" : ""));
    }
};

class InputTest : public testing_support::EngineTest {
  protected:
    // These initializers run while the fixture is constructed, before SetUp, so the base class
    // must already have built the engine by then.
    PhysicsWorld* world = engine->AddModule<PhysicsWorld>();
    InputModule* input = engine->AddModule<InputModule>();
    Camera* camera = nullptr;

    void SetUp() override {
        // The size fixes the numbers used below: the 960 pixels from centre to top cover 5 world
        // units, so one unit is 192 pixels.
        Camera::SetScreenSize(1080, 1920);
        GameObject* cam = engine->GetScene().CreateObject("cam");
        // Camera::Main looks for this tag first.
        cam->tag = "MainCamera";
        cam->transform.SetLocalPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
    }
    // The collider and the logging component sit on the same object, because a press is delivered
    // to the components of the object whose collider was hit.
    Touches* Target(const std::string& name, glm::vec2 pos, float size) {
        GameObject* o = engine->GetScene().CreateObject(name);
        o->transform.SetLocalPosition(glm::vec3(pos, 0));
        o->AddComponent<BoxCollider2D>()->SetSize({size, size});
        return o->AddComponent<Touches>();
    }
    // The last field marks the position as world units rather than pixels. Nothing reaches a hook
    // until the next Frame.
    void At(PointerType t, glm::vec2 world) { Input::Feed({t, world, true}); }
};

TEST_F(InputTest, CameraConvertsBetweenScreenPixelsAndWorld) {
    EXPECT_FLOAT_EQ(camera->Aspect(), 1080.0f / 1920.0f);
    glm::vec3 centre = camera->ScreenToWorld({540, 960});
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
    glm::vec3 topLeft = camera->ScreenToWorld({0, 0});  // y down on screen, up in the world
    // The left edge is 540 pixels from the centre, and 540 / 192 = 2.8125 units, the same as 5 *
    // 1080 / 1920.
    EXPECT_NEAR(topLeft.x, -5.0f * 1080 / 1920, 1e-5f);
    EXPECT_NEAR(topLeft.y, 5.0f, 1e-5f);
    // By the same scale x is 540 + 1.25 * 192 = 780 and y is 960 + 2.5 * 192 = 1440, since a
    // negative world y lies lower on the screen. The way back must undo both.
    glm::vec2 back = camera->WorldToScreen({1.25f, -2.5f, 0});
    glm::vec3 again = camera->ScreenToWorld(back);
    EXPECT_NEAR(again.x, 1.25f, 1e-4f);
    EXPECT_NEAR(again.y, -2.5f, 1e-4f);
    // The tagged camera wins over one made earlier; without a tag the first is main.
    engine->GetScene().CreateObject("other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);
    camera->gameObject->tag = "Untagged";
    // With no tagged camera left the earliest one is taken, and that is still the one SetUp made.
    EXPECT_EQ(Camera::Main(), camera);
    camera->gameObject->SetActive(false);
    EXPECT_NE(Camera::Main(), nullptr);
    // An inactive camera is passed over, so the choice falls to the one on "other".
    EXPECT_NE(Camera::Main(), camera);
}

TEST_F(InputTest, PressCapturesTheColliderWhichGetsDragsUntilRelease) {
    Touches* hand = Target("hand", {1, 1}, 1);
    Touches* other = Target("other", {-2, 0}, 1);
    auto* pointer = engine->GetScene().CreateObject("log")->AddComponent<PointerLog>();
    // Off the centre of the box on purpose: a hit anywhere inside it counts.
    At(PointerType::Down, {1.2f, 0.9f});
    engine->Frame(1 / 60.f);
    EXPECT_EQ(hand->log, "P");
    EXPECT_EQ(Input::CapturedCollider(), hand->gameObject->GetComponent<Collider2D>());
    At(PointerType::Move, {-2, 0});  // dragging over another collider does not hand over
    engine->Frame(1 / 60.f);
    // No event is fed for this frame, yet it adds a second D: a captured object hears a drag in
    // each held frame after the press, moved or not.
    engine->Frame(1 / 60.f);
    glm::vec3 w = camera->ScreenToWorld(Input::MousePosition());
    EXPECT_NEAR(w.x, -2.0f, 1e-4f);
    At(PointerType::Up, {-2, 0});
    engine->Frame(1 / 60.f);
    engine->Frame(1 / 60.f);
    // The finger lifts over "other", but the release still goes to the object that took the press.
    EXPECT_EQ(hand->log, "PDDR");
    EXPECT_EQ(other->log, "");
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(pointer->frames, (std::vector<std::string>{"vh", "h", "h", "^", ""}));
    // Down and up within one frame, and a press on nothing.
    At(PointerType::Down, {1, 1});
    // All three events are queued before one Frame. The quick tap must not be lost, and it adds P
    // and R with no D between them; the last press hits no collider, so nothing is captured.
    At(PointerType::Up, {1, 1});
    At(PointerType::Down, {4, 4});
    engine->Frame(1 / 60.f);
    engine->Frame(1 / 60.f);
    EXPECT_EQ(hand->log, "PDDRPR");
    EXPECT_EQ(Input::CapturedCollider(), nullptr);
}

TEST_F(InputTest, DeactivatingTheCapturedObjectDropsTheCaptureWithoutARelease) {
    Touches* hand = Target("hand", {1, 1}, 1);
    // Hidden during the drag and shown again before the finger lifts: the
    // touch is over for it either way.
    At(PointerType::Down, {1, 1});
    engine->Frame(1 / 60.f);
    engine->Frame(1 / 60.f);
    hand->gameObject->SetActive(false);
    // The capture is gone as soon as the object is deactivated, without waiting for a frame.
    EXPECT_EQ(Input::CapturedCollider(), nullptr);
    engine->Frame(1 / 60.f);
    hand->gameObject->SetActive(true);
    engine->Frame(1 / 60.f);
    At(PointerType::Up, {1, 1});
    engine->Frame(1 / 60.f);
    // P and D come from the first two frames. Neither the held frame after reactivation nor the
    // lift adds a letter.
    EXPECT_EQ(hand->log, "PD");
    // An object deactivated by its own press hook hears nothing more, not
    // even from the other components of the same object.
    struct HideOnPress : Component {
        void OnPress() override { gameObject->SetActive(false); }
    };
    hand->log.clear();
    GameObject* o = engine->GetScene().CreateObject("self-hiding");
    o->transform.SetLocalPosition({-2, -2, 0});
    o->AddComponent<BoxCollider2D>()->SetSize({1, 1});
    o->AddComponent<HideOnPress>();
    // Added after HideOnPress, so that hook runs first and hides the object before this one would
    // get its P.
    Touches* after = o->AddComponent<Touches>();
    At(PointerType::Down, {-2, -2});
    engine->Frame(1 / 60.f);
    At(PointerType::Up, {-2, -2});
    engine->Frame(1 / 60.f);
    EXPECT_EQ(after->log, "");
    EXPECT_EQ(Input::CapturedCollider(), nullptr);
}

TEST_F(InputTest, UnclaimedHeldPressCanBeRoutedAgainOnce) {
    Touches* hand = Target("hand", {1, 1}, 1);
    hand->gameObject->SetActive(false);  // hidden when the finger comes down
    At(PointerType::Down, {1, 1});
    engine->Frame(1 / 60.f);
    // A held press that hit no collider stays open to a retry; this is the state RetryPress works
    // from.
    EXPECT_TRUE(Input::PressUnclaimed());
    hand->gameObject->SetActive(true);
    Input::RetryPress();
    engine->Frame(1 / 60.f);
    // The retried press arrives in the first of these frames as P, and the second is an ordinary
    // held frame that adds D.
    engine->Frame(1 / 60.f);
    EXPECT_FALSE(Input::PressUnclaimed());
    At(PointerType::Up, {1, 1});
    engine->Frame(1 / 60.f);
    EXPECT_EQ(hand->log, "PDR");
    // Nothing to retry after the finger lifted, nor for a press the UI took.
    Input::RetryPress();
    engine->Frame(1 / 60.f);
    // Returning true means the UI took the press. It then does not count as unclaimed, although no
    // collider got it, so the retry below must do nothing.
    Input::SetUiPressHook([](glm::vec2) { return true; });
    At(PointerType::Down, {1, 1});
    engine->Frame(1 / 60.f);
    EXPECT_FALSE(Input::PressUnclaimed());
    Input::RetryPress();
    engine->Frame(1 / 60.f);
    EXPECT_EQ(hand->log, "PDR");
}

TEST_F(InputTest, TopmostColliderWinsAndTheUiTakesThePressFirst) {
    Touches* low = Target("low", {0, 0}, 2);
    Touches* high = Target("high", {0, 0}, 2);
    Touches* older = Target("older", {5, 0}, 2);
    Touches* newer = Target("newer", {5, 0}, 2);
    // "low" gets order 10 and wins over "high" at 0, although "high" was made later. "older" and
    // "newer" tie at 0, and there the later one wins.
    Input::SetSortingOrderProvider([](const GameObject& o) { return o.name == "low" ? 10 : 0; });
    // Down and up share one frame, so each click that reaches a collider logs exactly "PR".
    auto click = [&](glm::vec2 at) {
        At(PointerType::Down, at);
        At(PointerType::Up, at);
        engine->Frame(1 / 60.f);
    };
    click({0, 0});
    click({5, 0});
    EXPECT_EQ(low->log, "PR");
    EXPECT_EQ(high->log, "");
    EXPECT_EQ(newer->log, "PR");
    EXPECT_EQ(older->log, "");
    int asked = 0;
    // The hook is given pixels: world x 5 is 540 + 5 * 192 = 1500 and is taken, while world x -1
    // is 348 and goes on to the colliders. It is asked once per press and not for the release,
    // hence 2.
    Input::SetUiPressHook([&](glm::vec2 px) {
        ++asked;
        return px.x > 540;  // the right half of the screen is a button
    });
    click({5, 0});
    click({-1, 0});
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(newer->log, "PR");
    EXPECT_EQ(low->log, "PRPR");
}

TEST_F(InputTest, ReplayParsesHoldsAndFeedsEachEventOnItsFrame) {
    auto json = nlohmann::json::parse(R"({"chapter": 4, "expect": "complete", "events": [
        {"frame": 2, "type": "down", "wx": 1, "wy": 1, "to": [3, 1], "frames": 4},
        {"frame": 8, "type": "up", "x": 540, "y": 960}]})");
    Replay r = Replay::Parse(json, "r.json");
    EXPECT_EQ(r.chapter, 4);
    EXPECT_EQ(r.expect, "complete");
    ASSERT_EQ(r.events.size(), 2u);  // the drag is kept as one entry
    const std::vector<ReplayStep> steps = r.Expanded();
    // The drag over 4 frames becomes a down at frame 2 and moves at frames 3 to 6, with x at 1,
    // 1.5, 2, 2.5 and 3. The up at frame 8 is the sixth step.
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[1].frame, 3u);
    EXPECT_EQ(steps[1].pointer.type, PointerType::Move);
    EXPECT_FLOAT_EQ(steps[1].pointer.position.x, 1.5f);
    EXPECT_EQ(steps[4].frame, 6u);
    EXPECT_EQ(steps[4].pointer.position, glm::vec2(3, 1));
    // "x" and "y" are pixels, while "wx" and "wy" are world units, so this flag must follow the
    // keys the entry used.
    EXPECT_FALSE(steps[5].pointer.world);
    EXPECT_EQ(r.LastFrame(), 8u);

    Touches* hand = Target("hand", {1, 1}, 1);
    auto* player = engine->AddModule<ReplayPlayer>(r);
    auto* pointer = engine->GetScene().CreateObject("log")->AddComponent<PointerLog>();
    for (int i = 0; i < 10; ++i) engine->Frame(1 / 60.f);
    EXPECT_TRUE(player->Finished());
    EXPECT_EQ(pointer->frames[2], "vh");  // frame 2 is the third frame the player runs
    EXPECT_EQ(pointer->frames[8], "^");
    // P at frame 2, a D for each of frames 3 to 7, then R at frame 8. Frame 7 has no step of its
    // own but is still held.
    EXPECT_EQ(hand->log, "PDDDDDR");

    // Each row pairs a faulty replay with text its error must contain: an unknown outcome, an
    // entry without a frame, an unknown type, pixel and world keys mixed, and "to" without
    // "frames".
    const std::pair<const char*, const char*> bad[] = {
        {R"({"chapter": 1, "expect": "won", "events": []})", "expect: must be one of complete, failed"},
        {R"({"chapter": 1, "expect": "failed", "events": [{"type": "down", "x": 1, "y": 2}]})", "events[0]"},
        {R"({"chapter": 1, "expect": "failed", "events": [{"frame": 1, "type": "tap", "x": 1, "y": 2}]})",
         "events[0].type: must be one of down, move, up"},
        {R"({"chapter": 1, "expect": "failed", "events": [{"frame": 1, "type": "up", "x": 1, "wy": 2}]})",
         "either"},
        {R"({"chapter": 1, "expect": "failed", "events": [{"frame": 1, "type": "move", "x": 1, "y": 2, "to": [1, 2]}]})",
         "together"},
    };
    // The message must name both the file and the faulty spot, so that whoever wrote the replay
    // can find it.
    for (const auto& [text, what] : bad) {
        try {
            Replay::Parse(nlohmann::json::parse(text), "replays/bad.json");
            ADD_FAILURE() << text;
        } catch (const ReplayError& e) {
            EXPECT_NE(std::string(e.what()).find("replays/bad.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(what), std::string::npos) << e.what();
        }
    }
    // A file that cannot be opened raises the same error type as a malformed one, so callers need
    // one handler.
    EXPECT_THROW(Replay::Load("no/such/replay.json"), ReplayError);
}

TEST_F(InputTest, ReplayStepsOfOneFrameComeInFileOrderAcrossOverlappingDrags) {
    // An entry starting inside an earlier drag, and a later one starting
    // before it: each frame's steps follow the entries' order in the file.
    auto json = nlohmann::json::parse(R"({"events": [
        {"frame": 0, "type": "down", "x": 0, "y": 0, "to": [40, 0], "frames": 4},
        {"frame": 2, "type": "move", "x": 100, "y": 0},
        {"frame": 1, "tap": "Button"},
        {"frame": 1, "type": "move", "x": 200, "y": 0, "to": [220, 0], "frames": 2}]})");
    const Replay r = Replay::Parse(json, "r.json");
    std::vector<std::string> got;
    for (const ReplayStep& s : r.Expanded())
        got.push_back(std::to_string(s.frame) + ":" + s.from->Where() +
                      (s.IsTap() ? (s.tapRelease ? " release" : " press")
                                 : " " + std::to_string(static_cast<int>(s.pointer.position.x))));
    // Steps are sorted by frame, then by the entry's place in the file. Frame 2 holds the first
    // drag at 20, the single move at 100, the release of the tap pressed at frame 1, and the last
    // drag at 210.
    EXPECT_EQ(got, (std::vector<std::string>{"0:events[0] 0", "1:events[0] 10", "1:events[2] press",
                                             "1:events[3] 200", "2:events[0] 20", "2:events[1] 100",
                                             "2:events[2] release", "2:events[3] 210", "3:events[0] 30",
                                             "3:events[3] 220", "4:events[0] 40"}));
    // The last frame counts where drags end: the first entry starts at 0 and runs 4 frames, past
    // the largest "frame" value of 2.
    EXPECT_EQ(r.LastFrame(), 4u);
}

}  // namespace input_test
