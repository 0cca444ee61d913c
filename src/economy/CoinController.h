// Coin pick-ups lying in a chapter, and the floating "+value" text a pick-up
// leaves behind.
#pragma once

#include <string>

#include "platform/templates/Registry.h"
#include "platform/templates/Template.h"
#include "platform/ui/Widgets.h"

class CoinController : public platform::Component {
    LR_COMPONENT(CoinController)
  public:
    int coinValue = 50;
    platform::TemplateRef coinNumPrefab;  // the floating value text
    bool collectDone = false;             // a coin counts once
    // The coin skeleton's current animation and its loop flag.
    std::string animationName = "idle";
    bool loop = true;

    // A collider of `other` began touching the coin: a hand collects it.
    void OnHandTouch(platform::GameObject& other);
    void OnTriggerBegin(platform::Collider2D& other) override;
};

class CoinTextEffect : public platform::Component {
    LR_COMPONENT(CoinTextEffect)
  public:
    platform::Ref<platform::Text> coinValueText;

    void OnCreate() override;

  private:
    platform::Sequence Play();
};
