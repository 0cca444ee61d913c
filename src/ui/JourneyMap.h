// The map of the journey, opened from the home screen: the campaign's worlds
// (data/campaign.json) one under the other, each chapter a stop numbered as
// its level with up to three stars (won; every coin picked up; won without
// the hint), the ones not reached yet locked. The current level and every
// won chapter can be played from it; the list scrolls.
#pragma once

#include <string>
#include <vector>

#include "platform/templates/Registry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Widgets.h"

class JourneyMap : public platform::Component {
    LR_COMPONENT(JourneyMap)
  public:
    platform::Ref<platform::ScrollRect> scroll;
    platform::Ref<platform::RectTransform> content;
    platform::Ref<platform::Text> summaryText;  // "12 / 117 stars"
    float rowHeight = 260.0f;
    float worldHeight = 170.0f;

    // What a stop shows.
    enum class StopState { Locked, Current, Won };
    struct Stop {
        int chapter = -1;  // index in LevelController.chapters
        int world = 0;
        StopState state = StopState::Locked;
        int stars = 0;
    };
    // The stops in map order, as the journey stands now.
    static std::vector<Stop> Stops();

    void Open();
    void Close();
    // Plays the chapter of a stop: the current level as usual, a won one again.
    void Play(int chapter);
    bool IsOpen() const { return gameObject->ActiveInHierarchy(); }

  private:
    void Build();
    platform::GameObject* Element(const std::string& name, platform::Transform& parent, glm::vec2 at,
                                  glm::vec2 size, bool fromTop = false);
};
