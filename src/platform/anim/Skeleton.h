// The model behind the game's skeletal animations: a rig of bones with parts
// (sprites or shapes) hanging off them, named animations as keyframes, and
// skins that swap the sprites/colours of parts. No drawing here: ComputePose
// hands the renderer one transform, colour and sprite per part.
//
// Rig files (data/skeletons/*.json):
// {
//   "name": "hero",                                   (optional, used in log lines)
//   "bones": [ {"name": "root"},
//              {"name": "body", "parent": "root", "x": 0, "y": 1, "rotation": 0, "scaleX": 1, "scaleY": 1} ],
//       parents come before their children; rotations in degrees, counter-clockwise.
//   "parts": [ {"name": "torso", "bone": "body", "sprite": "hero_torso", "color": "#ffffff",
//               "x": 0, "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1, "visible": true, "order": 0},
//              {"name": "shadow", "bone": "root", "shape": {...}} ],
//       drawn by ascending "order" (default: position in the list; ties keep list order);
//       "shape" is checked here and drawn by the renderer.
//   "skins": { "2": { "torso": {"sprite": "hero_torso_red", "color": "#ff8080"} } },
//       a skin replaces the sprite and/or colour of the parts it names; the others keep their own.
//   "animations": { "idle": { "duration": 1.0,
//       "bones": { "body": { "translate": [[t, x, y], ...], "rotate": [[t, deg], ...], "scale": [[t, sx, sy],
//       ...] } }, "parts": { "torso": { "color": [[t, "#rrggbbaa"], ...], "visible": [[t, false], ...] } } }
//       } translate and rotate add to the bone's own values, scale multiplies them; values are linear between
//       keys and held before the first and after the last; a colour key replaces the part's colour;
//       visibility steps. "duration" defaults to the last key time.
// }
// Colours are "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] in 0..1.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct BoneData {
    std::string name;
    int parent = -1;  // index into SkeletonData::bones; -1 for a root
    glm::vec2 position{0.0f};
    float rotation = 0.0f;  // degrees
    glm::vec2 scale{1.0f};
};

struct PartData {
    std::string name;
    int bone = 0;
    std::string sprite;
    nlohmann::json shape;  // null when the part is a sprite
    glm::vec4 color{1.0f};
    glm::vec2 position{0.0f};
    float rotation = 0.0f;
    glm::vec2 scale{1.0f};
    bool visible = true;
    int order = 0;
};

struct VecKey {
    float time = 0.0f;
    glm::vec4 value{0.0f};
};

struct BoolKey {
    float time = 0.0f;
    bool value = true;
};

struct BoneTimeline {
    int bone = 0;
    std::vector<VecKey> translate, rotate, scale;  // rotate uses x; translate and scale use x, y
};

struct PartTimeline {
    int part = 0;
    std::vector<VecKey> color;
    std::vector<BoolKey> visible;
};

struct AnimationData {
    std::string name;
    float duration = 0.0f;
    std::vector<BoneTimeline> bones;
    std::vector<PartTimeline> parts;
};

struct SkinData {
    struct Override {
        int part = 0;
        std::optional<std::string> sprite;
        std::optional<glm::vec4> color;
    };
    std::string name;
    std::vector<Override> overrides;
};

class SkeletonData {
  public:
    // Nullptr with `error` set when the rig is malformed (unknown or repeated
    // names, bad colours, keys that are not lists of numbers...).
    // `file` names the rig in the error ("rig" when empty).
    static std::shared_ptr<const SkeletonData> FromJson(const nlohmann::json& j, std::string* error = nullptr,
                                                        const std::string& file = {});
    // Reads and parses a rig file; nullptr on failure, with the reason in
    // `why` when given (else it is logged).
    static std::shared_ptr<const SkeletonData> Load(const std::string& path, std::string* why = nullptr);

    int FindBone(std::string_view name) const;  // -1 when absent
    int FindPart(std::string_view name) const;
    const AnimationData* FindAnimation(std::string_view name) const;
    const SkinData* FindSkin(std::string_view name) const;

    std::string name;
    std::vector<BoneData> bones;
    std::vector<PartData> parts;
    std::vector<AnimationData> animations;
    std::vector<SkinData> skins;
};

// One animation playing on a track. Handles stay valid (shared) after the
// entry is replaced; a replaced entry simply stops advancing.
struct TrackEntry {
    std::string animationName;
    bool loop = false;
    float timeScale = 1.0f;
    float trackTime = 0.0f;  // seconds played, time scale applied
    float duration = 0.0f;
    bool complete = false;  // played to its end at least once
    // Each time the end is reached: once, or after every loop when looping.
    std::function<void(TrackEntry&)> onComplete;

    // Position inside the animation: wraps when looping, holds at the end otherwise.
    float AnimationTime() const;
};

struct PartPose {
    const std::string* name = nullptr;      // the part's name in the rig
    std::string sprite;                     // after the skin
    const nlohmann::json* shape = nullptr;  // null for sprite parts
    glm::mat3 transform{1.0f};              // part space to skeleton space (2D affine, column-major)
    glm::vec2 position{0.0f};               // decomposed from transform
    float rotation = 0.0f;                  // degrees
    glm::vec2 scale{1.0f};
    glm::vec4 color{1.0f};  // part colour (skin, animation) times tint, clamped to 0..1
    int drawOrder = 0;
    bool visible = true;
};

class SkeletonState {
  public:
    SkeletonState() = default;
    explicit SkeletonState(std::shared_ptr<const SkeletonData> data);

    void SetData(std::shared_ptr<const SkeletonData> data);
    // True once valid rig data is attached.
    bool IsBuilt() const { return data_ != nullptr; }
    const SkeletonData* Data() const { return data_.get(); }

    // Starts `name` from its beginning on track 0 (the only track). An unknown
    // name logs a warning and keeps the current animation; the result is never
    // null (an inert entry when nothing plays).
    std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
    // Like setting the animation name on a skeleton component: uses `loop` below
    // and does nothing when `name` is already the current animation.
    void SetAnimationName(std::string_view name);
    const std::string& AnimationName() const;
    std::shared_ptr<TrackEntry> Current() const { return current_; }
    bool loop = false;

    // Unknown skin names log a warning and keep the current skin.
    bool SetSkin(std::string_view name);
    const std::string& SkinName() const { return skinName_; }

    // Multiplies every part's colour; alpha is the skeleton's fade.
    glm::vec4 tint{1.0f};

    // Advances the current animation by dt × its time scale.
    void Update(float dt);

    // Every part, sorted by draw order, posed at the current animation time.
    std::vector<PartPose> ComputePose() const;

  private:
    std::string Label() const;

    std::shared_ptr<const SkeletonData> data_;
    std::shared_ptr<TrackEntry> current_;
    const AnimationData* animation_ = nullptr;
    const SkinData* skin_ = nullptr;
    std::string skinName_;
    int completions_ = 0;  // onComplete calls made for current_
};

}  // namespace platform
