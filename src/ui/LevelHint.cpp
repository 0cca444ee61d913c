/*
 * Turns a chapter's winning replay into gestures and plays them back as a ghost finger over the
 * live level. ShowMe decides whether the hint is free or needs an ad, and both ways end in
 * StartHint, which loads the gestures and picks the start time. Update then does the work of each
 * frame: it counts failures, sets the buttons, restarts the ghost when a chapter is spawned, and
 * moves to the next gesture when the player releases. ShowGesture fills the finger, path and
 * coming events, which DrawLevelHint reads. All times are in replay frames, 60 to the second,
 * counted from the chapter's spawn.
 */
#include "ui/LevelHint.h"

#include <cmath>

#include "core/GameController.h"
#include "core/LevelController.h"
#include "economy/GameManager.h"
#include "platform/Camera.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/input/Replay.h"
#include "platform/render/DrawRegistry.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/UiModule.h"
#include "ui/SFXManager.h"
#include "ui/UIController.h"

// Cuts the replay into gestures, each running from a press to its release. A press at frame 120
// released at frame 150 gives startFrame 120, endFrame 150 and steps numbered 0 to 30.
std::vector<HintGesture> LoadHintGestures(const std::string& chapter) {
    const std::string rel = "replays/" + chapter + "_win.json";
    const platform::Replay replay = platform::Replay::Parse(
        platform::JsonReader::ParseFile(platform::Files::AssetPath(rel), rel, platform::FileLimit::kReplay),
        rel);
    std::vector<HintGesture> out;
    HintGesture* open = nullptr;
    for (const platform::ReplayStep& e : replay.Expanded()) {
        if (e.IsTap()) continue;  // interface taps are not gestures on the level
        const int frame = static_cast<int>(e.frame);
        if (e.pointer.type == platform::PointerType::Down) {
            out.emplace_back();
            // Growing the vector may move its elements, so the pointer is taken again after every
            // insertion.
            open = &out.back();
            open->startFrame = frame;
        }
        if (!open) continue;  // a move before any press shows nothing
        open->steps.push_back({frame - open->startFrame, e.pointer});
        // Moves on with every event, so it ends up at the release.
        open->endFrame = frame;
        if (e.pointer.type == platform::PointerType::Up) open = nullptr;
    }
    // StartHint and ShowGesture take the first gesture and its first point unchecked, so an empty
    // list must not get past here.
    if (out.empty()) throw platform::DataError(rel + ": events: the winning replay holds no gesture to show");
    if (open) throw platform::DataError(rel + ": events: the last gesture is never released");
    return out;
}

namespace {
constexpr double kFramesPerSecond = 60.0;
}

void LevelHint::OnCreate() {
    if (showMeButton) showMeButton->AddListener([this] { ShowMe(); });
}

// Looks the chapter up with find, so asking about one that never failed adds no entry.
int LevelHint::Failures(const std::string& chapter) const {
    auto it = failures_.find(chapter);
    return it == failures_.end() ? 0 : it->second;
}

// A hint already shown stays free, so asking again never costs a second ad.
bool LevelHint::HintFree() const {
    LevelController* level = LevelController::Instance();
    return level->hintShown || Failures(level->PlayedChapter()) >= freeAfterFailures;
}

bool LevelHint::InPlay() const {
    LevelController* level = LevelController::Instance();
    UIController* ui = UIController::Instance();
    GameController* g = GameController::Instance();
    if (!level->pre_chap || g->isLevelComplete || g->isRestartLevel) return false;
    if (ui->homeScreen && ui->homeScreen->ActiveInHierarchy()) return false;
    return true;
}

void LevelHint::ShowMe() {
    if (!InPlay()) return;
    SFXManager::Instance()->PlayUIClick();
    if (HintFree()) {
        StartHint();
        return;
    }
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // The reward callback may run after this component is gone, so it holds a Ref and checks it
    // instead of using this.
    platform::Ref<LevelHint> self(this);
    // This is the id of the spawned instance, not the chapter's name.
    const uint64_t chapter = chapterId_;
    gm->RewardHint([self, chapter] {
        // The ad was watched for this chapter; a later one does not get the hint.
        if (LevelHint* h = self.Get(); h && h->chapterId_ == chapter) h->StartHint();
    });
}

void LevelHint::StartHint() {
    LevelController* level = LevelController::Instance();
    const std::string chapter = level->PlayedChapter();
    if (chapter.empty()) return;
    auto it = loaded_.find(chapter);
    if (it == loaded_.end()) {
        std::optional<std::vector<HintGesture>> g;
        try {
            g = LoadHintGestures(chapter);
        } catch (const std::exception& e) {
            platform::Log::Error(std::string("The hint cannot be shown: ") + e.what());
        }
        // A failed load is stored too, as an empty optional, so the file is not read and the error
        // not logged at each request.
        it = loaded_.emplace(chapter, std::move(g)).first;
    }
    if (!it->second) return;
    const bool again = level->hintShown && gestures_ == &*it->second;
    // The pointer stays valid because map entries do not move when others are added, and none is
    // erased here.
    gestures_ = &*it->second;
    level->hintShown = true;
    if (again) {
        // Asked again: the gesture to do now shows at once.
        gestureStart_ = frame_;
        return;
    }
    gesture_ = 0;
    // A press begun before the hint started must not count as the first gesture when it is
    // released.
    playerPressing_ = false;
    // The first gesture keeps its time from the chapter's start (a chapter
    // may wait for something first); if that has passed it shows at once.
    gestureStart_ = std::max(frame_ + 1.0, static_cast<double>(gestures_->front().startFrame));
}

void LevelHint::ResetGhost() {
    gestures_ = nullptr;
    gesture_ = 0;
    frame_ = 0.0;
    playerPressing_ = false;
    finger_ = {};
    next_.clear();
    path_.clear();
}

// Recorded positions may be in world or screen units; screen ones go through the main camera, or
// are returned unchanged when there is none.
glm::vec2 LevelHint::World(const platform::PointerEvent& e) const {
    if (e.world) return e.position;
    const platform::Camera* cam = platform::Camera::Main();
    if (!cam) return e.position;
    const glm::vec3 w = cam->ScreenToWorld(e.position);
    return {w.x, w.y};
}

void LevelHint::Update() {
    LevelController* level = LevelController::Instance();
    GameController* g = GameController::Instance();
    // A failure of the chapter counts once, when its failure starts.
    if (g->isRestartLevel && !wasRestarting_ && !level->PlayedChapter().empty())
        ++failures_[level->PlayedChapter()];
    // Remembers the flag so that a restart lasting many frames adds one failure, not one per
    // frame.
    wasRestarting_ = g->isRestartLevel;

    const bool inPlay = InPlay();
    if (buttons && buttons->ActiveSelf() != inPlay) buttons->SetActive(inPlay);
    if (adBadge) {
        const bool free = HintFree();
        // Equal values mean the badge is in the wrong state: visible while the hint is free, or
        // hidden while it costs an ad.
        if (adBadge->ActiveSelf() == free) adBadge->SetActive(!free);
    }
    if (showMeButton) {
        GameManager* gm = GameManager::Instance();
        showMeButton->interactable = HintFree() || (gm && gm->isRewardAdsReady);
    }

    // A chapter spawned anew (another one, or the same after a restart) starts its ghost over.
    const uint64_t id = level->pre_chap ? level->pre_chap->InstanceId() : 0;
    if (id != chapterId_) {
        chapterId_ = id;
        // Read before the restart because a hint still marked as shown carries on in the new
        // instance without being asked for again.
        const bool keep = level->hintShown;
        ResetGhost();
        if (keep && id) StartHint();
    } else {
        // Uses elapsed time, not a count of updates: at 30 updates a second each one adds 2
        // frames, which keeps pace with the replay.
        frame_ += platform::Time::deltaTime * kFramesPerSecond;
    }
    // Cleared before the early return, so a hint that stops showing leaves no finger, path or
    // events behind.
    next_.clear();
    finger_ = {};
    path_.clear();
    if (!gestures_ || !level->hintShown || !inPlay) return;

    // The player's gestures on the level (not on the interface) move the ghost on.
    if (platform::Input::GetMouseButtonDown(0) &&
        !platform::UiModule::PickAt(platform::Input::MousePosition()))
        playerPressing_ = true;
    // Only a release whose press began on the level counts; letting go after pressing a button
    // does not move the ghost.
    if (platform::Input::GetMouseButtonUp(0) && playerPressing_) {
        playerPressing_ = false;
        // After the last gesture the index keeps growing with further releases, so it is limited
        // here to stay inside the list.
        const HintGesture& done = (*gestures_)[static_cast<size_t>(
            std::min<int>(gesture_, static_cast<int>(gestures_->size()) - 1))];
        ++gesture_;
        // Keeps the replay's pause between gestures. If this one ended at replay frame 90 and the
        // next begins at 130, a release at frame 200 starts the next at 240.
        if (gesture_ < static_cast<int>(gestures_->size()))
            gestureStart_ =
                std::round(frame_) + ((*gestures_)[static_cast<size_t>(gesture_)].startFrame - done.endFrame);
    }
    if (gesture_ >= static_cast<int>(gestures_->size())) return;
    ShowGesture();
}

void LevelHint::ShowGesture() {
    const HintGesture& gesture = (*gestures_)[static_cast<size_t>(gesture_)];
    // One round is the gesture plus the pause. A length of 30 with a 1 second pause gives 91
    // frames: 0 to 30 play the gesture, 31 to 90 rest.
    const int loop = gesture.Length() + static_cast<int>(std::lround(loopPause * kFramesPerSecond)) + 1;
    // The ghost shows what to do in the coming frame.
    const int coming = static_cast<int>(std::lround(frame_)) + 1;
    int local = coming - static_cast<int>(std::lround(gestureStart_));
    // The gesture's start time has not come yet, so nothing is shown.
    if (local < 0) return;
    local %= loop;
    // Converted anew each frame, so points recorded in screen units follow the camera as it is
    // now.
    for (const auto& s : gesture.steps) path_.push_back(World(s.pointer));
    if (local > gesture.Length()) {
        // Between two showings the finger rests at the start.
        finger_ = {true, false, path_.front()};
        return;
    }
    bool pressed = false;
    glm::vec2 at = path_.front();
    for (size_t i = 0; i < gesture.steps.size(); ++i) {
        const auto& s = gesture.steps[i];
        // Steps are in frame order, so the last one not after local gives the finger's place and
        // whether it is down.
        if (s.frame > local) break;
        pressed = s.pointer.type != platform::PointerType::Up;
        at = path_[i];
        // Only events falling exactly on the coming frame are passed on; earlier ones just set the
        // position.
        if (s.frame == local) next_.push_back({s.pointer.type, at, true});
    }
    // A tap pressed and released within frame 0 would otherwise never look pressed.
    finger_ = {true, pressed || local == 0, at};
}

namespace {

void DrawLevelHint(const LevelHint& hint, platform::DrawContext& ctx) {
    const LevelHint::Finger f = hint.GhostFinger();
    if (!f.visible) return;
    const auto& path = hint.GhostPath();
    // The hand's path as a faint trail, its start and end marked.
    if (path.size() >= 2) {
        platform::PolylineShape line;
        line.points = path;
        line.width = 0.16f;
        line.pattern = platform::LinePattern::Stripes;
        line.patternLength = 0.5f;
        // The offset grows with time, so the stripes run along the trail.
        line.patternOffset = static_cast<float>(ctx.time);
        line.patternColor = platform::Color{1.0f, 1.0f, 1.0f, 0.25f};
        ctx.list.Polyline(platform::Space::World, std::move(line), platform::Color{1.0f, 1.0f, 1.0f, 0.45f},
                          {}, 1, 0);
        ctx.list.Circle(platform::Space::World, path.back(), 0.32f, platform::Color{1.0f, 0.95f, 0.6f, 0.35f},
                        {}, 1, 1);
    }
    if (f.pressed)
        ctx.list.Circle(platform::Space::World, f.world, 0.42f, platform::Color{1.0f, 1.0f, 1.0f, 0.35f}, {},
                        1, 2);
    // A pressed finger is drawn smaller and more solid, which tells touching from hovering.
    const float alpha = f.pressed ? 0.8f : 0.55f;
    const float size = f.pressed ? 0.9f : 1.0f;
    platform::SpriteLibrary::Shared().AppendSprite(ctx.list, "hint_finger",
                                                   platform::Affine2::TRS(f.world, 0.0f, {size, size}),
                                                   platform::Color{1.0f, 1.0f, 1.0f, alpha}, 1, 3);
}

}  // namespace

LR_DRAW(LevelHint, DrawLevelHint)

LR_REGISTER(LevelHint, f("buttons", &LevelHint::buttons); f("showMeButton", &LevelHint::showMeButton);
            f("adBadge", &LevelHint::adBadge); f("freeAfterFailures", &LevelHint::freeAfterFailures);
            f("loopPause", &LevelHint::loopPause); f.Method("ShowMe", &LevelHint::ShowMe);)
