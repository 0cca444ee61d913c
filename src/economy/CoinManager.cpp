/*
 * Shows credited coins on the counter by flying pooled sprites to it. held_ is what the counter
 * still leaves out, and pendingShow_ is the part of it that rides on coins in the air. AddCoins
 * splits a reward into shares and starts one flight per pooled coin; each landing lowers both
 * amounts, raises the money event and puts the coin back in the pool. Hold has to come before
 * AddCoins, because Show reveals nothing while held_ is zero.
 */
#include "economy/CoinManager.h"

#include <algorithm>

#include "economy/GameManager.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/scene/Engine.h"
#include "platform/ui/RectTransform.h"

void CoinManager::OnCreate() {
    // A counter on the interface is where the camera shows it.
    if (auto* rect = target ? target->GetComponent<platform::RectTransform>() : nullptr)
        targetPosition = rect->WorldPosition();
    else
        targetPosition = target ? target->transform.Position() : transform().Position();
    // With no template the pool stays empty, so AddCoins later finds no coin to fly and shows the
    // whole amount at once.
    if (!animatedCoinPrefab) {
        if (maxCoins > 0)
            platform::Log::Warning("CoinManager: no coin template, payouts are credited without coins");
        return;
    }
    for (int i = 0; i < maxCoins; ++i) {
        platform::GameObject* coin =
            platform::Instantiate(animatedCoinPrefab, std::nullopt, std::nullopt, &transform());
        coin->SetActive(false);
        coinsQueue.push_back(coin);
    }
}

void CoinManager::OnDestroy() {
    // The coins in the air were credited when their reward was decided.
    if (flights_) gameObject->GetScene()->Destroy(flights_.Get());
}

void CoinManager::Hold(int amount) {
    if (amount > 0) held_ += amount;
}

void CoinManager::Show(int amount) {
    if (amount <= 0 || held_ <= 0) return;
    // Capped so that held_ cannot go below zero: with 30 held, showing 50 releases 30. The event
    // then carries the full balance, not the reduced one.
    held_ -= std::min(amount, held_);
    if (GameManager* gm = GameManager::Instance()) GameManager::OnMoneyChanged.Invoke(gm->UserData.Money);
}

void CoinManager::ReleaseHeld() {
    // Shares in the air stay held until they land, otherwise they would be shown twice. With 100
    // held and 60 in flight, 40 show now.
    Show(held_ - pendingShow_);
}

int CoinManager::ShownBalance(int money) {
    int held = 0;
    if (platform::Engine::HasCurrent())
        for (CoinManager* m : platform::Engine::Current().GetScene().FindAll<CoinManager>(true))
            held += m->held_;
    // The held sum is capped at the balance, so 50 held against 30 coins shows 0. A zero or
    // negative balance is returned as it is.
    return held > 0 && money > 0 ? money - std::min(held, money) : money;
}

platform::Component* CoinManager::FlightRunner() {
    // Made on the first flight, and again if the object has gone since. The plain component is
    // there to run the sequences.
    if (!flights_) {
        platform::GameObject* o = gameObject->GetScene()->CreateObject("CoinFlights");
        o->AddComponent<platform::Component>();
        flights_ = o;
    }
    return flights_->GetComponent<platform::Component>();
}

void CoinManager::AddCoins(glm::vec3 collectedCoinPosition, int amount, int numCoin) {
    // With no coins to fly the whole reward shows now; this also keeps the divisions below from
    // dividing by zero.
    if (amount <= 0) {
        Show(numCoin);
        return;
    }
    // 100 coins in 8 flights give a share of 12 and a rest of 4. If the pool lacks two of them, 24
    // + 4 show at once and 72 stay in the air.
    const int share = numCoin / amount;
    const int rest = numCoin % amount;
    int unshown = 0;
    for (int i = 0; i < amount; ++i) {
        if (coinsQueue.empty()) {
            // The pool is exhausted (overlapping payouts, or a pool smaller
            // than the payout): the shares of the coins not shown show at
            // once below.
            unshown += share;
            continue;
        }
        platform::Ref<platform::GameObject> coin = coinsQueue.front();
        coinsQueue.pop_front();
        // A pooled coin may have been destroyed meanwhile; its entry is dropped and its share
        // joins those shown at once.
        if (!coin) {
            unshown += share;
            continue;
        }
        coin->SetActive(true);
        glm::vec3 from = collectedCoinPosition;
        from.x += platform::Random::Range(-spread, spread);
        coin->transform.SetPosition(from);
        float duration = platform::Random::Range(minAnimDuration, maxAnimDuration);
        ++inFlight_;
        pendingShow_ += share;
        FlightRunner()->StartSequence(Fly(coin, from, duration, share));
    }
    Show(rest + unshown);
}

platform::Sequence CoinManager::Fly(platform::Ref<platform::GameObject> coin, glm::vec3 from, float duration,
                                    int share) {
    // The sequence runs on another object, so it can outlast the manager. This reference has to be
    // checked after each wait, before a member is read.
    platform::Ref<CoinManager> self(this);
    float elapsed = 0.0f;
    while (elapsed < duration) {
        co_await platform::NextFrame();
        if (!self || self->IsDestroyRequested()) co_return;
        elapsed += platform::Time::deltaTime;
        // InBack, the default, dips below 0 first, so the coin backs away from the target before
        // it flies there.
        float k = platform::Evaluate(easeType, duration > 0.0f ? elapsed / duration : 1.0f);
        if (coin) coin->transform.SetPosition(from + (targetPosition - from) * k);
    }
    Land(coin.Get(), share);
}

// Settles the amounts even when the coin object is gone, so its share cannot stay held; only an
// existing coin returns to the pool.
void CoinManager::Land(platform::GameObject* coin, int share) {
    --inFlight_;
    pendingShow_ -= share;
    if (coin) {
        coin->transform.SetPosition(targetPosition);
        coin->SetActive(false);
    }
    Show(share);
    ++collectDoneTriggers;
    if (coin) coinsQueue.push_back(coin);
}

LR_REGISTER(CoinManager, f("animatedCoinPrefab", &CoinManager::animatedCoinPrefab);
            f("target", &CoinManager::target); f("maxCoins", &CoinManager::maxCoins);
            f("minAnimDuration", &CoinManager::minAnimDuration);
            f("maxAnimDuration", &CoinManager::maxAnimDuration); f("spread", &CoinManager::spread);
            f("coinImage", &CoinManager::coinImage);
            f.Custom("easeType", [](CoinManager& c, const nlohmann::json& j, platform::LoadContext& ctx) {
                // A value that is not a string and a name ParseEase does not know end in the same
                // load failure.
                auto ease = j.is_string() ? platform::ParseEase(j.get<std::string>()) : std::nullopt;
                if (!ease) ctx.Fail("expected an ease name such as \"InBack\"");
                c.easeType = *ease;
            });)
