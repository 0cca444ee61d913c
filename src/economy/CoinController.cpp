/*
 * Turns the touch of a hand into one counted pick-up and plays the value text that rises from it.
 * The trigger callback passes the touching object to the hand check, which reports the coin to
 * LevelController and then sets the animation, the sound and the number. Crediting is left to
 * LevelController. The text effect is a sequence started on creation that ends by destroying its
 * own object.
 */
#include "economy/CoinController.h"

#include "core/LevelController.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Easing.h"
#include "ui/SFXManager.h"

void CoinController::OnHandTouch(platform::GameObject& other) {
    if (collectDone || !(other.CompareTag("Blue Hand") || other.CompareTag("Red Hand"))) return;
    // Set before anything else: the coin stays in the scene for another second, and the other hand
    // may touch it in that time.
    collectDone = true;
    LevelController::Instance()->AddLevelCoin(*this);
    animationName = "pick";
    loop = false;
    SFXManager* sfx = SFXManager::Instance();
    sfx->PlayOneTime(sfx->collectCoin);
    if (coinNumPrefab) {
        platform::GameObject* number =
            platform::Instantiate(coinNumPrefab, transform().Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (auto* text = number->GetComponentInChildren<platform::Text>(true))
            text->text = "+" + std::to_string(coinValue);
    }
    gameObject->GetScene()->Destroy(gameObject, 1.0f);
}

void CoinController::OnTriggerBegin(platform::Collider2D& other) {
    OnHandTouch(*other.gameObject);
}

void CoinTextEffect::OnCreate() {
    if (!coinValueText) coinValueText = gameObject->GetComponentInChildren<platform::Text>(true);
    StartSequence(Play());
}

// Scales to 1.25 in half a second, then fades out over one second. The text can be destroyed
// between frames, so it is checked after every wait, before `target`, a reference into its object,
// is used again.
platform::Sequence CoinTextEffect::Play() {
    if (!coinValueText) co_return;
    platform::Transform& target = coinValueText->gameObject->transform;
    const glm::vec3 startScale = target.LocalScale();
    const float startAlpha = coinValueText->color.a;
    for (float t = 0.0f; t < 0.5f;) {
        co_await platform::NextFrame();
        t += platform::Time::deltaTime;
        if (!coinValueText) co_return;
        float k = platform::Evaluate(platform::DEFAULT_EASE, t / 0.5f);
        // Starting from scale 1, an eased k of 0.5 gives 1.125.
        target.SetLocalScale(startScale + (glm::vec3(1.25f) - startScale) * k);
    }
    for (float t = 0.0f; t < 1.0f;) {
        co_await platform::NextFrame();
        t += platform::Time::deltaTime;
        if (!coinValueText) co_return;
        coinValueText->color.a = startAlpha * (1.0f - platform::Evaluate(platform::DEFAULT_EASE, t));
    }
    gameObject->GetScene()->Destroy(gameObject);
}

LR_REGISTER(CoinController, f("coinValue", &CoinController::coinValue);
            f("coinNumPrefab", &CoinController::coinNumPrefab);
            f("animationName", &CoinController::animationName); f("loop", &CoinController::loop);)
LR_REGISTER(CoinTextEffect, f("coinValueText", &CoinTextEffect::coinValueText);)
