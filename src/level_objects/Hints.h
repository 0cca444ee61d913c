// What teaches and warns in a chapter: the hint bubble that fades at the
// first progress, the pointer that shows the first drag, the tutorial text
// with one coloured phrase, a repeating warning sound, and an object that
// blinks on and off with the beam sound.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "level_objects/LevelObjects.h"
#include "platform/Color.h"
#include "platform/templates/Template.h"

namespace platform {
class SpriteRenderer;
class Text;
}  // namespace platform

namespace level_objects {

class HintController : public platform::Component {
    LR_COMPONENT(HintController)
  public:
    platform::Ref<platform::SpriteRenderer> hintSprite, dialogSprite;
    platform::Color colorA{1, 1, 1, 1};
    int numHint = 0;

    void OnCreate() override;
    void Update() override;

  private:
    platform::Sequence FadeOut();

    // Texts inside the bubble (the tutorial line) with their own colours;
    // they fade with the bubble instead of staying until it is hidden.
    std::vector<std::pair<platform::Ref<platform::Text>, platform::Color>> texts_;
    float startAlpha_ = 1.0f;
};

class StarterGuide : public platform::Component {
    LR_COMPONENT(StarterGuide)
  public:
    std::vector<glm::vec2> movePoint;  // in the chapter's coordinates
    float speedMove = 8.0f;            // seconds per move
    int index = 0;
    int numhint = 0;

    void OnCreate() override;
    void OnEnable() override;
    void Update() override;

  private:
    platform::Sequence StartGuide();
    void Restart(float now);
    platform::SpriteRenderer* sprite_ = nullptr;
    // The newest move and fade; a newer move takes over from wherever the
    // pointer is.
    glm::vec2 moveFrom_{0}, moveTo_{0};
    float moveStart_ = 0, moveDuration_ = 0;
    bool moving_ = false;
    float fadeStart_ = 0;
};

class GuideText : public platform::Component {
    LR_COMPONENT(GuideText)
  public:
    platform::Ref<platform::Text> text;
    std::string firstString, middleString, lastString, colorMiddleString;

    // The rich text the parts make ("first <color=c>middle </color>last").
    static std::string Compose(const std::string& first, const std::string& colour, const std::string& middle,
                               const std::string& last);
    void OnStart() override;
};

class Warning : public platform::Component {
    LR_COMPONENT(Warning)
  public:
    static constexpr float REPEAT = 6.0f;
    bool isPlayed = false;

    void Update() override;

  private:
    platform::Sequence PlayWarningSound();
};

class ShowInATime : public platform::Component {
    LR_COMPONENT(ShowInATime)
  public:
    float timeToShow = 3.0f;
    platform::Ref<platform::GameObject> objToShow;
    bool setActive = true;
    float time = 0.0f;
    // The warning before the object comes back: for the last `warnBefore`
    // seconds of its hidden time this object's own sprite is swapped for its
    // "<sprite>_warn" look (when the sprite library has one), blinking, or
    // steady with reduced motion. A beam's emitter lights up this way before
    // the beam strikes.
    float warnBefore = 0.75f;

    void OnCreate() override;
    void Update() override;
    // Whether the warning shows now.
    bool Warning() const;

  private:
    WarningLook warning_;
};

}  // namespace level_objects
