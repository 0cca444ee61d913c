// The scripted ending of a won chapter: objects appear one after another,
// then the level-complete interface opens with a fanfare.
#pragma once

#include <vector>

#include "platform/templates/Registry.h"

namespace level_objects {
class MoveToPlayer;
}

class EndLevelStory : public platform::Component {
    LR_COMPONENT(EndLevelStory)
  public:
    std::vector<platform::Ref<platform::GameObject>> objToDisplay;
    float delayTime = 0.5f;
    float coolDown = 1.5f;
    // Carried items: the story waits until the last one is home.
    std::vector<platform::Ref<level_objects::MoveToPlayer>> moveToPlayerObj;
    bool _isStoryPlayed = false;
    int _index = 0;

    void Update() override;

  private:
    template <class S>
    friend platform::Sequence RunStory(S&, float);
    void PlayerCompleteStory();
    void Finale();
};
