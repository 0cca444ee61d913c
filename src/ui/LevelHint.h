// The level's own buttons (restart, home, "Show me") and the "Show me" hint:
// the chapter's shipped winning replay (data/replays/<chapter>_win.json)
// played as a translucent finger and a ghost of the hand's path over the live
// chapter, one gesture at a time. The ghost feeds no input: the player then
// does the gesture; each release of the player's finger on the level moves
// the ghost to the next gesture, which shows after the pause the replay made
// there. The first gesture keeps the replay's time from the chapter's start.
//
// The hint costs a rewarded ad (placement "hint"), and is free once the
// chapter has failed `freeAfterFailures` times.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/templates/Registry.h"
#include "platform/ui/Widgets.h"

// One gesture of a winning replay: the pointer's events from its press to
// its release, with frames counted from the press.
struct HintGesture {
    struct Step {
        int frame = 0;  // from the press
        platform::PointerEvent pointer;
    };
    std::vector<Step> steps;
    int startFrame = 0;  // the press, in the replay's frames
    int endFrame = 0;    // the release
    int Length() const { return endFrame - startFrame; }
};

// The gestures of a chapter's winning replay; throws platform::DataError
// naming the file.
std::vector<HintGesture> LoadHintGestures(const std::string& chapter);

class LevelHint : public platform::Component {
    LR_COMPONENT(LevelHint)
  public:
    platform::Ref<platform::GameObject> buttons;  // the level's own buttons, shown while a level is played
    platform::Ref<platform::Button> showMeButton;
    platform::Ref<platform::GameObject> adBadge;  // on the button while the hint costs an ad
    int freeAfterFailures = 2;
    float loopPause = 1.0f;  // seconds between two showings of a gesture not done yet

    void OnCreate() override;
    void Update() override;

    // The "Show me" button: the hint at once when it is free or shown
    // already, else for a rewarded ad.
    void ShowMe();
    // Starts the ghost for the chapter being played (the ad was watched, or it was free).
    void StartHint();

    bool HintFree() const;
    int Failures(const std::string& chapter) const;

    // What the ghost shows this frame, in world units.
    struct Finger {
        bool visible = false;
        bool pressed = false;
        glm::vec2 world{0.0f};
    };
    Finger GhostFinger() const { return finger_; }
    // The pointer events the ghost shows for the coming frame (a player who
    // follows it presses, drags and lets go there).
    const std::vector<platform::PointerEvent>& GhostEvents() const { return next_; }
    int GhostGesture() const { return gesture_; }
    const std::vector<glm::vec2>& GhostPath() const { return path_; }

  private:
    void ResetGhost();
    void ShowGesture();
    glm::vec2 World(const platform::PointerEvent& e) const;
    bool InPlay() const;

    std::map<std::string, int> failures_;
    std::map<std::string, std::optional<std::vector<HintGesture>>> loaded_;
    const std::vector<HintGesture>* gestures_ = nullptr;
    uint64_t chapterId_ = 0;
    bool wasRestarting_ = false;
    double frame_ = 0.0;  // frames of the chapter so far (60 a second)
    int gesture_ = 0;
    double gestureStart_ = 0.0;
    bool playerPressing_ = false;
    Finger finger_;
    std::vector<platform::PointerEvent> next_;
    std::vector<glm::vec2> path_;
};
