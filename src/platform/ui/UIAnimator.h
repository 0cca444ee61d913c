// Named triggers playing small authored UI animations.
//
// A clip is a list of keyframes; each key sets any of "scale" (a number or
// [x, y], the object's local scale), "alpha" (multiplies the subtree's alpha
// like a CanvasGroup) and "position" ([x, y], an offset from the anchored
// position the element had when the trigger fired). Each property is
// interpolated between the keys that set it (with the clip's "ease", linear
// by default) and holds its first and last values outside them.
//
//   {"type": "UIAnimator", "clips": {
//       "Pop":  {"keys": [{"time": 0, "scale": 1}, {"time": 0.1, "scale": 1.2}, {"time": 0.25, "scale": 1}]},
//       "Hide": {"keys": [{"time": 0, "alpha": 1}, {"time": 0.3, "alpha": 0}], "deactivate": true}}}
//
// SetTrigger applies the clip's start at once and plays it in the following
// frames' updates; a clip ends holding its last values ("loop" restarts it,
// "deactivate" switches the object off at the end). A trigger with no clip
// logs a warning and changes nothing.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/templates/Registry.h"
#include "platform/tween/Easing.h"

namespace platform {

struct UIAnimationKey {
    float time = 0.0f;
    std::optional<glm::vec2> scale;
    std::optional<float> alpha;
    std::optional<glm::vec2> position;
};

struct UIAnimationClip {
    std::vector<UIAnimationKey> keys;  // by time
    Ease ease = Ease::Linear;
    bool loop = false;
    bool deactivate = false;
    float Duration() const { return keys.empty() ? 0.0f : keys.back().time; }
};

class UIAnimator : public Component {
    LR_COMPONENT(UIAnimator)
  public:
    std::map<std::string, UIAnimationClip> clips;

    // Reads {"Name": {"keys": [...], "ease": "OutBack", "loop": false, "deactivate": false}, ...};
    // on an error nothing changes and the message says what is wrong.
    std::optional<std::string> LoadClips(const nlohmann::json& j);

    void SetTrigger(const std::string& name);
    bool IsPlaying() const { return playing_; }
    const std::string& Current() const { return current_; }
    float Alpha() const { return alpha_; }

    void Update() override;
    void OnDisable() override { playing_ = false; }

  private:
    void Apply(const UIAnimationClip& clip);
    const UIAnimationClip* Clip() const;
    std::string current_;
    float time_ = 0.0f;
    bool playing_ = false;
    float alpha_ = 1.0f;
    glm::vec2 basePosition_{0.0f};
};

}  // namespace platform
